// The seam between the layer's two halves. This library (the views, the context, the values
// and the built-in page handlers) needs only Qt widgets; everything that touches Qt WebEngine
// lives in libcefview_engine.so beside it, which the context loads the first time a view needs
// a browser. A program that shows no web page never loads the browser's libraries (about a
// hundred of them, with their start-up work and memory).
#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QCefContext;
class QCefSetting;
class QCefView;
class QWidget;

// The browser half of one QCefView: its web widget and page. Deleting it releases the page
// (loads stop, the widget goes with the next event loop turn) and drops pending script results.
class CefBrowser {
public:
    enum class Action { Back, Forward, Reload, Stop };

    virtual ~CefBrowser();

    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    // The page's address as the browser has it (built-in pages in their internal form).
    virtual QUrl url() const = 0;
    // The address of the last main-frame navigation the page let go ahead.
    virtual QUrl lastNavigation() const = 0;
    virtual QString title() const = 0;
    virtual QIcon icon() const = 0;
    // Runs code in the main frame; done, when given, gets the result on the GUI thread unless the
    // browser is deleted first.
    virtual void runJavaScript(const QString& code,
                               std::function<void(const QVariant&)> done) = 0;
    virtual void trigger(Action action) = 0;
    virtual bool isLoading() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void setLocalFileAccess(bool on) = 0;
    virtual void setAcceptDrops(bool on) = 0;
    virtual void showDevTools() = 0;
    // Ends with the view's printToPdfResult.
    virtual void printToPdf(const QString& path) = 0;
};

// The browser runtime of one QCefContext: its profiles, built-in scheme, request redirection,
// page bridge and downloads.
class CefEngine {
public:
    virtual ~CefEngine();

    // The browser half of view with the view's settings, its signals wired to the view.
    virtual CefBrowser* makeBrowser(QCefView* view, const QCefSetting& setting) = 0;
    // Whether a profile exists (the browser's processes may run).
    virtual bool started() const = 0;
    virtual void clearCache() = 0;
    virtual void deleteAllCookies() = 0;
};

namespace cefengine {
// Loads the engine library (once per process) and makes the runtime of context; null, with a
// warning, when the library cannot be loaded.
CefEngine* make(QCefContext* context);
// The entry point the engine library exports.
using MakeFunction = CefEngine* (*)(QCefContext* context);
inline constexpr const char kMakeSymbol[] = "cefview_engine_make";
} // namespace cefengine
