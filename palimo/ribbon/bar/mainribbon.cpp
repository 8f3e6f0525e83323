// MainRibbon: the bar, its categories and the placing of the actions. Only the first tab's
// buttons are made with the bar; every other tab makes its own when it first comes up.
#include "ribbon/bar/mainribbon.h"

#include "foundation/widgets/themehelper.h"
#include "qcefcontext.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/pagenumberbox.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "ribbon/bar/zoombox.h"
#include "saribbonbar.h"
#include "saribbonbuttongroupwidget.h"
#include "saribboncategory.h"
#include "saribbonpannel.h"
#include "saribbonquickaccessbar.h"
#include "saribbontoolbutton.h"
#include "saribbonwidgets.h"
#include "web/showurlform.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QWidgetAction>

namespace {
const char kAlignCenterKey[] = "saribbon-IsTabAlignCenter";

// A fixed width that never cuts the button's label in a wider font.
void fixWidthAtLeast(QWidget* button, int width) {
    // With width 85, a size hint of 110 fixes the button at 110 and a hint of 70 fixes it at 85.
    // The hint is read once, so a label or font changed later does not widen the button.
    button->setFixedWidth(qMax(width, button->sizeHint().width()));
}

SARibbonCategory* addCategory(SARibbonBar* bar, const char* title, const char* objectName) {
    SARibbonCategory* category = bar->addCategoryPage(QObject::tr(title));
    category->setObjectName(QString::fromLatin1(objectName));
    return category;
}

// A category of one pannel, whose buttons fill makes when the tab first comes up.
SARibbonCategory* addLazyCategory(SARibbonBar* bar, const char* title, const char* objectName,
                                  const char* pannel, const MainActions& actions,
                                  std::function<void(SARibbonPannel*, const MainActions&)> fill) {
    SARibbonCategory* category = addCategory(bar, title, objectName);
    SARibbonPannel* p = category->addPannel(QString::fromLatin1(pannel));
    // The closure keeps the address of actions, not a copy, so the caller must pass an object that
    // outlives the category, such as m_actions; a local would dangle by the time the tab is
    // opened. fill gets the actions as an argument, which lets the callers' lambdas capture
    // nothing.
    category->setFill([p, &actions, fill = std::move(fill)] { fill(p, actions); });
    return category;
}

// Puts the same two QAction objects on several tabs, so their enabled and checked state is shared
// by all copies of the buttons.
void addPointerTools(SARibbonPannel* pannel, const MainActions& a) {
    pannel->addSmallAction(a.handAct);
    pannel->addSmallAction(a.selectAct);
    pannel->addSeparator(6, 6);
}
} // namespace

MainRibbon::MainRibbon(MainActions& actions, QWidget* mainWindow, QWidget* barParent)
    : QObject(mainWindow), m_actions(actions), m_mainWindow(mainWindow) {
    // These setters are static and hold for every pannel and bar of the process, so they run
    // before the first one is constructed.
    SARibbonPannel::setDefaultContentsMargins(QMargins(5, 0, 0, 4));
    SARibbonPannel::setDefaultMinimumHeight(50);
    SARibbonBar::setStyleOption(SARibbonStyleOption(40, 35, 70));
    m_bar = new SARibbonBar(barParent ? barParent : mainWindow);
    m_bar->setRibbonTabAlignment(Qt::AlignCenter);
    m_bar->setWindowButtonSize(QSize(0, 0));
    m_bar->setTabBarBaseLineColor(ThemeHelper::theme() == 2 ? QColor(38, 38, 38, 255)
                                                            : QColor(246, 246, 246, 255));
    auto* fileButton = m_bar->applicationButton();
    fileButton->setText(tr("文件"));
    fileButton->setObjectName(QStringLiteral("btn_file"));
    fileButton->setCheckable(true);
    // The order of these calls is the order of the tabs, and later calls lean on earlier ones:
    // createViewCategory() connects to the boxes createMainCategory() made, and connectSubsetBox()
    // needs the box from createEditPageCategory(). Moved ahead, either would meet a null member.
    createMainCategory();
    createNoteCategory();
    createViewCategory();
    createEditPageCategory();
    createToolCategory();
    createConversionCategory();
    createServiceCategory();
    createReadEpubCategory();
    createBars();
    connectSubsetBox();
    connect(m_bar->tabAlignMenu(), &QMenu::triggered, this, [this] {
        // Reads the alignment back from the bar and stores it as a bool. AlignCenter is 0x84 and
        // AlignLeft 0x01, so the mask leaves 0x84 (true) for a centred bar and 0 (false) for a
        // left-aligned one, the two values applyStoredAlignment() turns back into flags.
        QSettings().setValue(kAlignCenterKey, bool(m_bar->ribbonTabAlignment() & Qt::AlignCenter));
    });
}

void MainRibbon::createMainCategory() {
    const MainActions& a = m_actions;
    SARibbonPannel* p = addCategory(m_bar, "主页", "categoryMain")
                            ->addPannel(QStringLiteral("ribbon pannel style select"));
    addPointerTools(p, a);
    p->addLargeAction(a.firstPageAct);
    p->addLargeAction(a.prevPageAct);
    m_mainPageBox = new PageNumberBox();
    p->addLargeWidget(m_mainPageBox);
    p->addLargeAction(a.nextPageAct);
    p->addLargeAction(a.lastPageAct);
    p->addSeparator(6, 6);
    p->addLargeAction(a.zoomOutAct);
    m_mainZoomBox = new ZoomBox();
    p->addLargeWidget(m_mainZoomBox);
    p->addLargeAction(a.zoomInAct);
    p->addSeparator(6, 6);
    for (QAction* small : {a.realSizeAct, a.fitHeightAct, a.fitWidthAct, a.fullScreenAct})
        p->addSmallAction(small);
    p->addSeparator(6, 6);
    for (QAction* large : {a.highlightAct, a.underlineAct, a.freeTextAct, a.noteAct, a.markerAct,
                           a.splitHorizonAct, a.ocrAct, a.selectImageAct})
        p->addLargeAction(large);
    p->addSmallAction(a.fullTranslateAct);
    p->addSmallAction(a.wordTranslateAct);
    p->addLargeAction(a.aiAssistantAct);
}

// The buttons wait for the tab, but the tool group is built at once: highlightAct, underlineAct,
// freeTextAct and markerAct are also on the first tab and must exclude one another before this tab
// has ever been opened.
void MainRibbon::createNoteCategory() {
    const MainActions& a = m_actions;
    addLazyCategory(
        m_bar, "标注", "categoryNote", "ribbon note", m_actions,
        [](SARibbonPannel* p, const MainActions& a) {
            addPointerTools(p, a);
            for (QAction* large : {a.highlightAct, a.underlineAct, a.wavyLineAct, a.strikeoutAct})
                p->addLargeAction(large);
            p->addSeparator(6, 6);
            for (QAction* large : {a.freeTextAct, a.textBoxAct, a.indicationBoxAct})
                p->addLargeAction(large);
            p->addSeparator(6, 6);
            for (QAction* small : {a.diagramLine, a.curveAct, a.ellipseAct, a.rectangleAct})
                p->addSmallAction(small);
            p->addSeparator(6, 6);
            for (QAction* large : {a.markerAct, a.eraserAct, a.noteAct, a.bookmarkAct})
                p->addLargeAction(large);
            p->addSeparator(6, 6);
            // The name "shownote" exists only once the tab has been opened; a findChild() for it
            // before then finds nothing.
            if (SARibbonToolButton* show = p->addLargeAction(a.actionShowNote))
                show->setObjectName(QStringLiteral("shownote"));
        });
    // One annotation tool at a time; picking one while notes are hidden shows them again.
    m_noteToolGroup = new QActionGroup(m_mainWindow);
    // A QActionGroup is exclusive by default, so checking one member unchecks the previous one.
    // noteAct and actionShowNote have buttons on this tab but are left out, so triggering them
    // does not make the group uncheck the current tool.
    for (QAction* tool :
         {a.highlightAct, a.underlineAct, a.wavyLineAct, a.strikeoutAct, a.diagramLine, a.curveAct,
          a.ellipseAct, a.rectangleAct, a.markerAct, a.freeTextAct, a.textBoxAct,
          a.indicationBoxAct, a.eraserAct, a.bookmarkAct})
        m_noteToolGroup->addAction(tool);
    connect(m_noteToolGroup, &QActionGroup::triggered, this, [this](QAction* tool) {
        // m_commands is read at the moment of the click, so this connection can be made before
        // connectCommands() supplies a receiver; until then a click only changes the tool. The
        // slot is found by name at run time, so renaming it in the receiver gives no compile
        // error.
        if (tool->isChecked() && !m_actions.isNoteVisible() && m_commands)
            QMetaObject::invokeMethod(m_commands, "OnDisplayNoteControl", Q_ARG(bool, true));
    });
}

// Both boxes are made here and not in the fill function, although the buttons wait for the tab.
// connectCommands() and installBoxEventFilter() dereference them without a test, and the copies on
// the first tab get their page and zoom through them, so they must work even if this tab is never
// opened.
void MainRibbon::createViewCategory() {
    const MainActions& a = m_actions;
    m_viewPageBox = new PageNumberBox();
    a.pageNumberWidgetAct->setDefaultWidget(m_viewPageBox);
    m_viewZoomBox = new ZoomBox();
    a.zoomWidgetAct->setDefaultWidget(m_viewZoomBox);
    addLazyCategory(
        m_bar, "视图", "categoryView", "ribbon view", m_actions,
        [](SARibbonPannel* p, const MainActions& a) {
            addPointerTools(p, a);
            // The casts give the braced list a single element type; with a QWidgetAction* among
            // QAction* the loop would not compile.
            for (QAction* large :
                 {a.firstPageAct, a.prevPageAct, static_cast<QAction*>(a.pageNumberWidgetAct),
                  a.nextPageAct, a.lastPageAct})
                p->addLargeAction(large);
            p->addSmallAction(a.goBackwardAct);
            p->addSmallAction(a.goForwardAct);
            p->addSeparator(6, 6);
            for (QAction* large :
                 {a.zoomOutAct, static_cast<QAction*>(a.zoomWidgetAct), a.zoomInAct})
                p->addLargeAction(large);
            p->addSeparator(6, 6);
            for (QAction* small : {a.realSizeAct, a.fitHeightAct, a.fitWidthAct, a.fullScreenAct})
                p->addSmallAction(small);
            p->addSeparator(6, 6);
            for (QAction* small :
                 {a.singlePageAct, a.doublePageAct, a.continuousPageAct, a.doubleContinuousPageAct})
                p->addSmallAction(small);
            p->addSeparator(6, 6);
            p->addLargeAction(a.splitHorizonAct);
            p->addLargeAction(a.splitVerticalAct);
            p->addSeparator(6, 6);
            p->addLargeAction(a.wordCountAct);
            if (SARibbonToolButton* readBk = p->addLargeAction(a.readBkAct))
                readBk->setPopupMode(QToolButton::InstantPopup);
        });
    // Both copies always show the same page and zoom.
    connect(m_viewPageBox, &QWidget::windowTitleChanged, m_mainPageBox, &QWidget::setWindowTitle);
    // One-way links: a page title such as "3/12" set on the view copy is set on the main copy too,
    // whose own title signal then updates what it displays. A title set on a main copy alone would
    // not come back to the view copy.
    connect(m_viewZoomBox, &QWidget::windowTitleChanged, m_mainZoomBox, &QWidget::setWindowTitle);
}

// The box is made before the tab opens because connectSubsetBox() and connectCommands() use it;
// only its place on the pannel waits for the fill function.
void MainRibbon::createEditPageCategory() {
    const MainActions& a = m_actions;
    m_subsetBox = new PageSubsetBox();
    a.editPageInfoAct->setDefaultWidget(m_subsetBox);
    addLazyCategory(m_bar, "页面", "categoryEditPage", "ribbon EditPage", m_actions,
                    [](SARibbonPannel* p, const MainActions& a) {
                        p->addLargeAction(a.editPageInfoAct);
                        p->addLargeAction(a.extractPageAct);
                        p->addSeparator(6, 6);
                        p->addLargeAction(a.mergeDocumentAct);
                        p->addLargeAction(a.splitDocumentAct);
                    });
}

// One QAction can stand behind several buttons of different sizes: wordTranslateAct and
// fullTranslateAct are small on the first tab and large here, since the size belongs to the button
// and not to the action.
void MainRibbon::createToolCategory() {
    addLazyCategory(m_bar, "工具", "categoryTool", "ribbon tool", m_actions,
                    [](SARibbonPannel* p, const MainActions& a) {
                        addPointerTools(p, a);
                        for (QAction* large :
                             {a.ocrAct, a.ocrFullFileAct, a.selectImageAct, a.wordTranslateAct,
                              a.fullTranslateAct, a.readAloudAct, a.garbledRepairMenuAct,
                              a.aiAssistantAct})
                            p->addLargeAction(large);
                    });
}

void MainRibbon::createConversionCategory() {
    addLazyCategory(m_bar, "转换", "categoryConversion", "ribbon conversion", m_actions,
                    [](SARibbonPannel* p, const MainActions& a) {
                        p->addLargeAction(a.convertZek2PdfAct);
                        p->addLargeAction(a.convertZek2PicAct);
                        p->addLargeAction(a.convertZek2TxtAct);
                        p->addSeparator(6, 6);
                        fixWidthAtLeast(p->addLargeAction(a.convertPdf2WordAct), 85);
                        p->addLargeAction(a.convertPdf2PicAct);
                        p->addLargeAction(a.convertPdf2TxtAct);
                        p->addSeparator(6, 6);
                        fixWidthAtLeast(p->addLargeAction(a.convertVavurod2PdfAct), 95);
                    });
}

void MainRibbon::createReadEpubCategory() {
    SARibbonCategory* category = addLazyCategory(
        m_bar, "阅读", "categoryForReadEpub", "ribbon readepub", m_actions,
        [](SARibbonPannel* p, const MainActions& a) {
            for (QAction* large : {a.zoomOutAct, a.zoomInAct, a.singlePageAct, a.doublePageAct})
                p->addLargeAction(large);
        });
    m_bar->hideCategory(category);
}

void MainRibbon::createBars() {
    const MainActions& a = m_actions;
    SARibbonQuickAccessBar* quick = m_bar->quickAccessBar();
    quick->addSeparator();
    quick->addAction(a.openAct);
    // Set here so that a file can be opened with no document; MainWindowRibbon sets it again after
    // the state rules have switched the document actions off.
    a.openAct->setEnabled(true);
    for (QAction* action : {a.printAct, a.saveAct, a.undoAct, a.redoAct})
        quick->addAction(action);
    quick->addSeparator();
    SARibbonButtonGroupWidget* right = m_bar->rightButtonGroup();
    auto* spacer = new QWidget();
    spacer->setFixedWidth(90);
    right->addWidget(spacer);
    right->addAction(a.uploadCloudAct);
    right->addAction(a.searchAct);
    right->setSpacing(15);
    m_bar->showMinimumModeButton(true);
}

void MainRibbon::applyStoredAlignment() {
    // QSettings() finds its store by the organisation and application names, which must be set
    // before this runs; the menu handler in the constructor relies on the same names.
    const bool centred = QSettings().value(kAlignCenterKey, true).toBool();
    m_bar->setRibbonTabAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft);
}
