// FindHost: what the text finder and the find dialog need of the main window.
//
// The main window implements it; tests may use small stand-ins. The finder and the dialog keep
// a non-owning pointer that must outlive them. GUI thread only; nothing here throws.
#pragma once

#include <QString>
#include <QVector>

class PageRender;

class FindHost {
public:
    virtual ~FindHost() = default;

    // The active view (kind 2) of the active / current document window; null when there is no
    // such window (nothing open, a web page or an EPUB window).
    virtual PageRender* findActiveView() const = 0;
    virtual PageRender* findCurrentView() const = 0;
    // The document paths of every open document window, in window order.
    virtual QVector<QString> findOpenedPaths() const = 0;
    // Opens the document, or brings it forward when it is open.
    virtual void findOpenFile(const QString& path) = 0;
    // Brings the tab of the open document at path forward.
    virtual void findActivateTab(const QString& path) = 0;
};
