#pragma once
// MainActions: every command of the main window, each a QAction that exists once.
//
// Built in one go by the constructor, in the registration order the state rules and the theme
// switch rely on: the settings-centre actions, then the file, edit, find and side-panel actions,
// the pointer and annotation tools, the view actions, the page-edit, tool and conversion
// actions (actionList()). Each registered action carries its action id (actionids.h) as data,
// its text, themed icon ("iconPathData"), shortcut and tool tip, and is added to the main
// window so that its shortcut works while no ribbon button shows it. The window actions act on
// the document area directly and are not registered.
//
// Commands: an action whose work belongs to another part of the main window is connected by
// connectCommands() to the receiver's slot of the same name (for example openAct to open()),
// as soon as the receiver has that slot; until then triggering it does nothing. The reading
// background, the auto-scroll speed, the garbled-text repair menu, the page layouts and exit
// are handled here.
//
// Ownership: the actions, menus, groups and shortcuts are children of the main window and live
// as long as it does; MainActions itself is a child of the main window too. GUI thread only;
// nothing throws.
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QMdiArea;
class QMenu;
class QShortcut;
class QWidget;
class QWidgetAction;
class MdiChildProxy;
class SARibbonMenu;

class MainActions : public QObject {
    Q_OBJECT
public:
    // mainWindow parents everything and receives the shortcuts; mdiArea (not null) takes the
    // window actions.
    MainActions(QWidget* mainWindow, QMdiArea* mdiArea);

    // Every registered action, in registration order.
    const QList<QAction*>& actionList() const { return m_actionList; }
    // The registered actions that follow the active document: all but those whose property
    // "belongToMainWindow" is 1 (the settings-centre entries), in registration order.
    const QList<QAction*>& documentActions() const { return m_documentActions; }
    // Connects the actions to receiver's command slots that exist (see above); returns the
    // names of the command slots receiver lacks. Call once.
    QStringList connectCommands(QObject* receiver);

    // The page-rendering document window of the active sub-window, or null.
    MdiChildProxy* activeDocument() const;

    // Reading background: 0 standard, 1 day, 2 night, 3 eye care, 4 parchment (other values
    // use the standard colour). Checks the mode's action, stores mode and colour, hands the
    // colour to the engine and, when reapply is set, has the engine re-apply its settings;
    // then emits readingBackgroundChanged.
    void setReadBkMode(int mode, bool reapply);
    int readBkMode() const { return m_readBkMode; }
    QColor readBkColor() const { return m_readBkColor; }
    // Checks the mode action of readBkMode() (nothing for an unknown mode).
    void syncReadBkMenu();

    // The auto-scroll speed index (0-3), kept in the property "autoScrollSpeed" of
    // autoScrollAct: the action's data must stay free for the action-id contract.
    int autoScrollSpeed() const;

    // Checks the action of tool mode (0 hand, 1 select text, 2 picture region, 3 region OCR,
    // 4 whole-document OCR) again when it lost its checked state; other modes do nothing.
    void recheckToolAction(int toolMode);

    // Annotations are shown while actionShowNote offers to hide them ("隐藏标注").
    bool isNoteVisible() const;

    // Exit: closes every top-level window in turn; when all of them accepted, the application
    // quits 100 ms later. A refused close cancels the exit (false).
    static bool closeAllAndQuit();

    // ---- settings centre (title bar menu) ----
    QMenu* settingsCenterMenu = nullptr;
    QList<QAction*> settingsCenterActs;

    // ---- file ----
    QAction* openAct = nullptr;
    QAction* printAct = nullptr;
    QAction* saveAct = nullptr;
    QAction* redoAct = nullptr;
    QAction* undoAct = nullptr;
    QAction* saveWithNoteAct = nullptr;
    QAction* uploadCloudAct = nullptr;
    QAction* saveAsAct = nullptr;
    QAction* recentFileSeparatorAct = nullptr;
    QList<QAction*> recentFileActs;
    QAction* exitAct = nullptr;
    // ---- edit, find, side panels ----
    QAction* copyAct = nullptr;
    QAction* enhancedCopyAct = nullptr;
    QAction* selectAllAct = nullptr;
    QAction* searchAct = nullptr;
    QAction* prevResultAct = nullptr;
    QAction* nextResultAct = nullptr;
    QAction* leftSideBarAct = nullptr;
    QAction* actionShowNote = nullptr;
    // ---- window (document area) ----
    QAction* closeAllAct = nullptr;
    QAction* tileAct = nullptr;
    QAction* cascadeAct = nullptr;
    QAction* nextWindowAct = nullptr;
    QAction* previousWindowAct = nullptr;
    QAction* windowSeparatorAct = nullptr;
    // ---- pointer and annotation tools ----
    QAction* handAct = nullptr;
    QAction* selectAct = nullptr;
    QShortcut* escapeShortcut = nullptr;
    QAction* bookmarkAct = nullptr;
    QAction* freeTextAct = nullptr;
    QAction* textBoxAct = nullptr;
    QAction* indicationBoxAct = nullptr;
    QAction* highlightAct = nullptr;
    QAction* underlineAct = nullptr;
    QAction* wavyLineAct = nullptr;
    QAction* strikeoutAct = nullptr;
    QAction* diagramLine = nullptr;
    QAction* rectangleAct = nullptr;
    QAction* ellipseAct = nullptr;
    QAction* curveAct = nullptr;
    QAction* markerAct = nullptr;
    QAction* noteAct = nullptr;
    QAction* eraserAct = nullptr;
    // ---- view ----
    QAction* continuousPageAct = nullptr;
    QAction* singlePageAct = nullptr;
    QAction* doublePageAct = nullptr;
    QAction* doubleContinuousPageAct = nullptr;
    QAction* firstPageAct = nullptr;
    QAction* prevPageAct = nullptr;
    QWidgetAction* pageNumberWidgetAct = nullptr;
    QAction* nextPageAct = nullptr;
    QAction* lastPageAct = nullptr;
    QAction* goBackwardAct = nullptr;
    QAction* goForwardAct = nullptr;
    QAction* zoomInAct = nullptr;
    QWidgetAction* zoomWidgetAct = nullptr;
    QAction* zoomOutAct = nullptr;
    QAction* realSizeAct = nullptr;
    QAction* fitWidthAct = nullptr;
    QAction* fitHeightAct = nullptr;
    QAction* fullScreenAct = nullptr;
    QAction* splitHorizonAct = nullptr;
    QAction* splitVerticalAct = nullptr;
    QMenu* autoScrollMenu = nullptr;
    QAction* autoScrollAct = nullptr;
    QList<QAction*> autoScrollSpeedActs;
    QActionGroup* autoScrollGroup = nullptr;
    QAction* wordCountAct = nullptr;
    SARibbonMenu* readBkMenu = nullptr;
    QAction* readBkAct = nullptr;
    QAction* readBkStandardAct = nullptr;
    QAction* readBkDayAct = nullptr;
    QAction* readBkNightAct = nullptr;
    QAction* readBkEyeCareAct = nullptr;
    QAction* readBkParchmentAct = nullptr;
    QActionGroup* readBkGroup = nullptr;
    QList<QShortcut*> arrowShortcuts;
    // ---- page edit ----
    QWidgetAction* editPageInfoAct = nullptr;
    QAction* extractPageAct = nullptr;
    QAction* mergeDocumentAct = nullptr;
    QAction* splitDocumentAct = nullptr;
    // ---- tools ----
    QAction* ocrAct = nullptr;
    QAction* ocrFullFileAct = nullptr;
    QAction* selectImageAct = nullptr;
    QAction* fullTranslateAct = nullptr;
    QAction* wordTranslateAct = nullptr;
    QMenu* garbledRepairMenu = nullptr;
    QAction* garbledRepairMenuAct = nullptr;
    QAction* garbledRepairAct = nullptr;
    QAction* enhancedRepairAct = nullptr;
    QAction* restoreDataAct = nullptr;
    QActionGroup* garbledRepairGroup = nullptr;
    QAction* aiAssistantAct = nullptr;
    // Read aloud: checkable; "relationNo" holds the mode of its next start (0 from the first
    // page, 1 from the view's page, 2 resume); the main window sets it to 2 after each start.
    QAction* readAloudAct = nullptr;
    // ---- conversion ----
    QAction* convertZek2PdfAct = nullptr;
    QAction* convertZek2PicAct = nullptr;
    QAction* convertZek2TxtAct = nullptr;
    QAction* convertPdf2WordAct = nullptr;
    QAction* convertPdf2PicAct = nullptr;
    QAction* convertPdf2TxtAct = nullptr;
    QAction* convertVavurod2PdfAct = nullptr;
    QActionGroup* convertActionGroup = nullptr;

signals:
    // A settings-centre entry was chosen (0 preferences ... 5 about); SettingsCenter acts.
    void settingsCenterTriggered(int index);
    // The reading background changed; every open document should be redrawn.
    void readingBackgroundChanged(int mode, QColor colour);

private:
    // Icon action: text, the icon files (Normal, then Disabled), id (-1: none); registered.
    QAction* make(const QString& text, const QStringList& files, int id);
    QAction* plain(const QString& text);
    void registerAction(QAction* action) { m_actionList.append(action); }
    void setKeyToolTip(QAction* action, const QString& pattern);

    void createSettingsCenter();
    void createFileActions();
    void createEditActions();
    void createWindowActions(QMdiArea* mdiArea);
    void createToolModeActions();
    void createViewActions();
    void createNavigationActions();
    void createZoomActions();
    void createAutoScrollMenu();
    void createReadBkMenu();
    void createEditPageActions();
    void createToolActions();
    void createGarbledRepairMenu();
    void createConvertActions();
    void applyPageLayout(int mode);
    void invokeCommand(const char* slot, bool argument);
    void startFontRepair(bool enhanced);

    QWidget* m_mainWindow;
    QMdiArea* m_mdiArea;
    QPointer<QObject> m_commands;
    QList<QAction*> m_actionList;
    QList<QAction*> m_documentActions;
    int m_readBkMode = 0;
    QColor m_readBkColor = QColor(QStringLiteral("#FFFFFF"));
};
