// RequestPersonInfo: the caller's own tag on an HTTP request.
//
// HttpRequest never reads it; every signal of the request carries an unchanged copy, so the
// caller can recognise the answer. Registered as the meta type "RequestPersonInfo" so it can
// travel through queued connections (HttpRequest registers it on first construction).
#pragma once

#include <QMetaType>
#include <QString>

struct RequestPersonInfo {
    int type = 0;
    int index = 0;
    QString tag1;
    QString tag2;
    QString tag3;
    QString tag4;
};

Q_DECLARE_METATYPE(RequestPersonInfo)
