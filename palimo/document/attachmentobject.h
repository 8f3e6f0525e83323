#pragma once
// One file embedded in a document, as the attachments panel knows it: the name the document
// stores it under and its time in seconds since the epoch (UTC).
#include <QString>
#include <QtGlobal>

struct AttachmentObject {
    QString fileName;
    qint64 time = 0;
};
