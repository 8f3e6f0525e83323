#pragma once
// MdiChildProxy: the common base of the document windows (the page-rendering document window
// and the EPUB window), as the main window's ribbon and state rules see them.
//
// The main window treats every document window through these virtuals; the bases are what a
// window that has nothing to say answers. A window emits updateViewActions() when its state
// changed and the main window should hand it the actions again.
//
// Owned by the document area's sub-window; GUI thread only; nothing throws.
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class PageRender;

class MdiChildProxy : public QWidget {
    Q_OBJECT
public:
    explicit MdiChildProxy(QWidget* parent = nullptr) : QWidget(parent) {}

    // Cloud state of the document (0 local).
    virtual int isCloudDocument() { return 0; }
    // Sets one action's enabled, checked or text state for this window (by its action id).
    virtual void updateAction(QAction* action);
    // updateAction for each of actions, in order; a window may read its own state once for all.
    virtual void updateActions(const QList<QAction*>& actions);
    virtual QString filePath() { return QString(); }
    virtual void setFileKind(int kind) { Q_UNUSED(kind) }

    // True for a window that renders pages through the engine (not an EPUB window).
    virtual bool isPageDocument() const { return false; }
    // 0 the main view, 1 the split view, 2 the active view; null when there is none.
    virtual PageRender* getPageRender(int kind) const {
        Q_UNUSED(kind)
        return nullptr;
    }
    // The ribbon tab shown last while this window was active (-1: none yet).
    virtual int ribbonTabIndex() const { return m_ribbonTabIndex; }
    virtual void setRibbonTabIndex(int index) { m_ribbonTabIndex = index; }
    // The page-edit selection of the page-subset box: a subset kind and the range text.
    virtual void setPageSubset(int kind, const QString& text) {
        m_pageSubsetKind = kind;
        m_pageSubsetText = text;
    }
    virtual void setPageSubsetText(const QString& text) { m_pageSubsetText = text; }
    int pageSubsetKind() const { return m_pageSubsetKind; }
    QString pageSubsetText() const { return m_pageSubsetText; }
    // Re-announces the page-edit selection for the page-subset box.
    virtual void refreshEditPageSelection() {}
    // Enters (on) or leaves page-edit mode, the grid of page pictures the "页面" tab works on.
    virtual void initEditPageList(bool on) { Q_UNUSED(on) }
    // Shows the whole-document OCR progress again when that OCR is running or paused.
    virtual void restoreOcrProgressBox() {}
    // Whole-document OCR: running (also while paused), and its pause and resume for the
    // closing questions.
    virtual bool isFullOcrRunning() const { return false; }
    virtual void pauseFullOcr() {}
    virtual void resumeFullOcr() {}
    // Runs then once the document's note file can be named (by its digest, read off the window's
    // thread); at once when it can now. Not at all once the window is gone.
    virtual void whenNoteFileNamed(std::function<void()> then) { then(); }
    // Exports the document with its annotations embedded into path; done gets whether it was
    // saved, on the GUI thread, once, and not at all once context is gone.
    virtual void saveNoteXml(const QString& path, bool embed, QObject* context,
                             std::function<void(bool saved)> done) {
        Q_UNUSED(path)
        Q_UNUSED(embed)
        Q_UNUSED(context)
        done(false);
    }
    // Tells the user the document is being translated: the tip's answer, 0 when no
    // translation runs.
    virtual int showTranslatingTip() { return 0; }
    // The garbled-text repair state of the document's recent-files row (2 repaired); false
    // when it could not be stored.
    virtual bool saveAutoFixState(int state) {
        Q_UNUSED(state)
        return false;
    }
    // Marks the window as showing a repaired document.
    virtual void setAutoFixed(bool fixed) { m_autoFixed = fixed; }
    bool isAutoFixed() const { return m_autoFixed; }

signals:
    void updateViewActions();
    // The page-subset box chose a subset (kind, empty range) for this window.
    void ownSetEditPageSelectChange(int kind, QString range);

private:
    int m_ribbonTabIndex = -1;
    bool m_autoFixed = false;
    int m_pageSubsetKind = -1;
    QString m_pageSubsetText;
};
