// A view that loads nothing: it records what the form asks of it, and tests play the browser by
// emitting its load signals.
#pragma once

#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QStringList>

class FakeView : public QCefViewImpl {
public:
    FakeView(QWidget* frame, bool allowExternalLinks)
        : QCefViewImpl(nullptr, frame, Qt::WindowFlags(), false, allowExternalLinks) {}

    void navigateToUrl(const QString& url) override {
        navigations << url;
        currentUrl = url;
    }
    QString url() const override { return currentUrl; }
    bool executeJavascript(qint64 frameId, const QString& code, const QString&) override {
        scripts << code;
        frames << frameId;
        return executeSucceeds;
    }
    bool executeJavascriptWithResult(qint64, const QString& code, const QString&,
                                     const QString& context) override {
        (context == "mouseListener" ? listenerScripts : scripts) << code;
        return true;
    }
    void browserReload() override { ++reloads; }

    void mainFrameLoaded(int status = 200) {
        emit loadStart(browserId(), 0, true, 0);
        emit loadEnd(browserId(), 0, true, status);
    }

    QStringList navigations;
    QStringList scripts;
    QStringList listenerScripts; // the page mouse script, kept apart from replies
    QList<qint64> frames;
    QString currentUrl;
    bool executeSucceeds = true;
    int reloads = 0;
};

// Installs the fake for every form made while it lives.
struct FakeViews {
    FakeViews() {
        ShowUrlForm::setViewFactory(
            [](QWidget* frame, bool allow) { return new FakeView(frame, allow); });
    }
    ~FakeViews() { ShowUrlForm::setViewFactory(nullptr); }
    static FakeView* of(ShowUrlForm& form) { return static_cast<FakeView*>(form.view()); }
};
