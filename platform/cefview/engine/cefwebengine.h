// CefWebEngine: the browser runtime of one QCefContext over Qt WebEngine. It owns (as children of
// the context, released with it) the profile every view uses, made with the first view, and the
// off-the-record one, each with the built-in scheme handler, request redirection, page bridge
// script and the hand-off of downloads to the view that asked for them.
#pragma once

#include "cefengine.h"

class CefRequestInterceptor;
class CefSchemeHandler;
class QWebEngineDownloadItem;
class QWebEngineProfile;

class CefWebEngine : public CefEngine {
public:
    explicit CefWebEngine(QCefContext* context);

    CefBrowser* makeBrowser(QCefView* view, const QCefSetting& setting) override;
    bool started() const override { return m_profile != nullptr; }
    void clearCache() override;
    void deleteAllCookies() override;

    // The profile every view uses; the first call starts the engine.
    QWebEngineProfile* profile();
    // A profile that keeps no cache, cookies or storage on disk; made on first use.
    QWebEngineProfile* offTheRecordProfile();

private:
    void setUpProfile(QWebEngineProfile* profile);
    void installBridgeScript(QWebEngineProfile* profile);
    void onDownloadRequested(QWebEngineDownloadItem* item);

    QCefContext* m_context;
    QWebEngineProfile* m_profile = nullptr;
    QWebEngineProfile* m_offTheRecord = nullptr;
    CefSchemeHandler* m_schemeHandler;
    CefRequestInterceptor* m_interceptor;
};
