#pragma once
// ActionStateRules: keeps the main window's actions in step with the active document window.
//
// updateViewActions hands every document action (each registered action whose property
// "belongToMainWindow" is not 1) to the window's action update, or disables and unchecks them
// all when there is no document window (nothing, the home page, a web page). The EPUB window's
// own update leaves only the cloud upload enabled. onsubWindowActivated follows the document
// area: window actions, status text, the page-edit category (hidden for OFD and vri documents),
// the ribbon tab the document had last. A touch gesture on a page view locks every document
// action until it ends. The object also filters the ribbon boxes' events: focus in a page box
// shows the bare page number, focus out goes to a typed page; focus in a zoom box shows the
// bare number, focus out applies a typed zoom or restores the view's; tool tips are held back
// until setToolTipsEnabled(true).
//
// Ownership: a child of the main window; holds non-owning pointers to the actions, the ribbon
// and the document area, which live as long as the main window. GUI thread only; nothing
// throws.
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

class MainActions;
class MainRibbon;
class MdiChildProxy;
class PageRender;
class QComboBox;
class QLineEdit;
class QMdiArea;

class ActionStateRules : public QObject {
    Q_OBJECT
public:
    ActionStateRules(MainActions& actions, MainRibbon& ribbon, QMdiArea* mdiArea,
                     QWidget* mainWindow);

    bool gestureLocked() const { return m_gestureLocked; }
    QMdiSubWindow* currentSubWindow() const { return m_currentSubWindow; }
    bool editPagePopupShown() const { return m_editPagePopupShown; }
    void setToolTipsEnabled(bool enabled) { m_toolTipsEnabled = enabled; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // window may be null (no document window).
    void updateViewActions(MdiChildProxy* window);
    void onsubWindowActivated(QMdiSubWindow* window);
    void lockAllActionsForLockGesture(PageRender* view, bool lock);
    // A zoom box's item or typed text: applies it to the active view, else restores the view's
    // zoom in the box; the view then takes the focus.
    void onCurrentIndexChangedAboutZoom(QComboBox* box);
    void onPageBoxFocus(QLineEdit* edit, bool focusIn);
    void onZoomBoxFocus(QComboBox* box, bool focusIn);
    // The five window actions enabled, and the window-menu separator shown, exactly when on.
    void setWindowActionsEnabled(bool enabled);

private:
    void followEditPageTab(MdiChildProxy* document);
    PageRender* activeView() const;
    void followDocumentKind(MdiChildProxy* document);

    MainActions& m_actions;
    MainRibbon& m_ribbon;
    QMdiArea* m_mdiArea;
    QWidget* m_mainWindow;
    QPointer<QMdiSubWindow> m_currentSubWindow;
    bool m_gestureLocked = false;
    bool m_toolTipsEnabled = false;
    bool m_editPagePopupShown = false;
};
