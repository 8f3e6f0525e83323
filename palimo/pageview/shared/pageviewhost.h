// PageViewHost: what a page view needs of the main window that hosts its document window.
//
// The main window implements it; tests and benchmarks use small stand-ins. The page view keeps
// a non-owning pointer that must outlive the view (null is allowed and gives the defaults
// below). Every query is cheap; currentDocumentWindow() is also called from the view's consumer
// thread and from engine threads, so implementations must answer it without touching widgets
// (an atomic pointer is enough). Nothing here throws.
#pragma once

#include <QColor>
#include <QString>

class QWidget;

class PageViewHost {
public:
    virtual ~PageViewHost() = default;

    // Layout settings kept by the main window: LAYOUT/PAGE_SINGLE, LAYOUT/PAGE_CONTINUE and
    // LAYOUT/SCALE_MODE (0 automatic, 1 actual size, 2 fit width, 3 fit height, other: percent).
    virtual bool singlePageSetting() const { return true; }
    virtual bool continuousSetting() const { return true; }
    virtual int scaleModeSetting() const { return 1; }

    // DOUBLEPAGE/SHOW_GAP and DOUBLEPAGE/START_LEFT, read by the facing layouts at each relayout.
    virtual bool doublePageShowGap() const { return true; }
    virtual bool doublePageStartLeft() const { return true; }

    // The reading background (page areas without a picture) and the colour between pages.
    virtual QColor readingBackground() const { return Qt::white; }
    virtual QColor gapBackground() const { return QColor(0xE6, 0xE6, 0xE6); }

    // The document window of the current tab, or null. Any thread.
    virtual QWidget* currentDocumentWindow() const { return nullptr; }

    // Stores a document's reading position (the recent-files row of id).
    virtual void saveLastReadPos(const QString& id, const QString& json) { Q_UNUSED(id) Q_UNUSED(json) }
    // Stores a drive document's reading position in the drive's local mirror (the row of cloudId).
    virtual void saveCloudReadPos(const QString& cloudId, const QString& json)
    {
        Q_UNUSED(cloudId) Q_UNUSED(json)
    }

    // Side effects of closing a document: the read-aloud dialog closes, a running find stops.
    virtual void closeReadAloudDialog() {}
    virtual void stopFindSearch() {}

    // APP/OCR_NEED_TRIMTEXT: whether the region recognition dialog starts with its trim option
    // on; the view stores the dialog's last choice back.
    virtual bool ocrTrimChoice() const { return false; }
    virtual void setOcrTrimChoice(bool trim) { Q_UNUSED(trim) }

    // TAG/TAG_SHOW_TOOLSBAR: a new annotation shows its quick bar.
    virtual bool showAnnotationToolbar() const { return true; }

    // Full screen of the main window; the view's menus show their leave entry only then.
    virtual bool isFullScreen() const { return false; }
    virtual void setFullscreen(bool full) { Q_UNUSED(full) }
    // Main-window commands the page menu offers, by slot name: "callWordCountDlg",
    // "translateClick", "print", and "search" (the host first inverts its find toggle).
    virtual void runCommand(const char* name) { Q_UNUSED(name) }

    // The find dialog: whether it exists and shows, its result rows and current row (-1 none),
    // and showing result row of the document path.
    virtual bool findDialogExists() const { return false; }
    virtual bool findDialogVisible() const { return false; }
    virtual int findResultCount() const { return 0; }
    virtual int findCurrentRow() const { return -1; }
    virtual void gotoFindResult(const QString& path, int row) { Q_UNUSED(path) Q_UNUSED(row) }

    // A view drew a page from a picture at its own zoom for the first time in this process:
    // start-up work the first page does not need may go ahead now.
    virtual void firstPagePainted() {}
};
