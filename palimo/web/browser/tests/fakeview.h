// A browser tab's page view that loads nothing: the tests set its state and emit its reports,
// which reach the tab widget queued as the real view's do.
#pragma once

#include "web/browser/tabwidget.h"
#include "web/qcefviewimpl.h"

#include <QList>
#include <QStringList>

// The getters return the public fields, so changing a field is silent until someone reads it; the
// report methods are what make the tab widget react. Tests use the difference to tell polling and
// reading on demand from signal handling.
class FakeTabView : public QCefViewImpl {
public:
    FakeTabView(QWidget* tabHost, const QString& url, QWidget* parent)
        : QCefViewImpl(tabHost, parent, Qt::WindowFlags(), false, true), address(url) {}

    // Emits no addressChanged, so an address bar that changes after a navigation was updated by
    // the browser code itself.
    void navigateToUrl(const QString& url) override {
        navigations << url;
        address = url;
    }
    QString url() const override { return address; }
    QString title() const override { return pageTitle; }
    QIcon favIcon() const override { return icon; }
    bool executeJavascript(qint64, const QString& code, const QString&) override {
        scripts << code;
        return true;
    }
    void browserGoBack() override { actions << "back"; }
    void browserGoForward() override { actions << "forward"; }
    void browserReload() override { actions << "reload"; }
    // With stopEndsLoading false the request is recorded but loading stays true until the test
    // clears it.
    void browserStopLoad() override {
        actions << "stop";
        if (stopEndsLoading)
            loading = false;
    }
    bool browserIsLoading() const override { return loading; }
    bool browserCanGoBack() const override { return canBack; }
    bool browserCanGoForward() const override { return canForward; }
    double loadingProgress() const override { return progress; }

    void reportProgress(double p) { emit loadingProgressChanged(p); }
    // The field is set before the signal, so a slot that reads title() sees the reported text.
    void reportTitle(const QString& t) {
        pageTitle = t;
        emit titleChanged(t);
    }
    void reportAddress(const QString& a) {
        address = a;
        emit addressChanged(0, a);
    }
    // The true marks the main frame as the one that failed.
    void reportMainFrameError() { emit loadError(browserId(), 0, true, -2, "ERR_FAILED", address); }
    void reportCall(const QString& name) { emit invokeMethod(browserId(), 0, name, {}); }
    void reportDownloadFinished() { emit onDownLoadFinish(); }
    void reportIconAddress(const QString& a) { emit faviconURLChanged(QStringList(a)); }

    QString address;
    QString pageTitle;
    QIcon icon;
    QStringList navigations;
    QStringList scripts;
    QStringList actions;
    bool loading = false;
    bool stopEndsLoading = true;
    bool canBack = false;
    bool canForward = false;
    double progress = 0;
};

// Installs the fake for every tab made while it lives.
struct FakeTabViews {
    // The factory is shared by the whole program and captures this object, so the destructor must
    // clear it before the pointer dangles. Two instances alive together would replace each other's
    // factory.
    FakeTabViews() {
        TabWidget::setViewFactory([this](QWidget* host, const QString& url, const QCefSetting*,
                                         QWidget* parent) {
            auto* view = new FakeTabView(host, url, parent);
            made << view;
            return view;
        });
    }
    ~FakeTabViews() { TabWidget::setViewFactory(nullptr); }
    // In order of creation, not owned and not pruned when a tab closes.
    QList<FakeTabView*> made;
};
