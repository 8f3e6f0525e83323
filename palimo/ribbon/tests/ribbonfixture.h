// A main window stand-in with a document area and the assembled ribbon, and stand-in document
// windows: a page document (optionally with a real page view), an EPUB-like window that keeps
// only the cloud upload, and a recording command receiver.
#pragma once

#include "ribbon/actions/actionids.h"
#include "ribbon/actions/actionstaterules.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/window/mdichildproxy.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <memory>

// Only borrows the view, which may be null, and hands it back for every kind, so a test sees one
// view as the main, the split and the active one.
class FakeDocument : public MdiChildProxy {
    Q_OBJECT
public:
    explicit FakeDocument(QString path, PageRender* view = nullptr)
        : m_path(std::move(path)), m_view(view) {}
    QString filePath() override { return m_path; }
    bool isPageDocument() const override { return true; }
    PageRender* getPageRender(int) const override { return m_view; }
    // Records first, then lets the base enable the action. The inherited updateActions calls this
    // for each action, so handed keeps the order of the list and grows with every hand-over.
    void updateAction(QAction* action) override {
        handed.append(action);
        MdiChildProxy::updateAction(action);
    }
    int refreshes = 0;
    void refreshEditPageSelection() override { ++refreshes; }
    QList<QAction*> handed;

private:
    QString m_path;
    PageRender* m_view;
};

// Keeps the cloud upload only, as the EPUB window does.
class FakeEpubWindow : public MdiChildProxy {
    Q_OBJECT
public:
    // An action without data reads as 0 through toInt(), so isValid() keeps it disabled whatever
    // the id's value is. Unlike the base there is no null check here.
    void updateAction(QAction* action) override {
        action->setEnabled(action->data().toInt() == ActionId::UploadCloud &&
                           action->data().isValid());
    }
};

// Slots may be looked up by their text signature, as createHomeButtonMenu does with "open()"; a
// renamed slot still compiles there but is no longer connected.
class CommandRecorder : public QObject {
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void open() { calls << QStringLiteral("open"); }
    void handTool() { calls << QStringLiteral("handTool"); }
    void selectText() { calls << QStringLiteral("selectText"); }
    // The bool is formatted as a number: true is logged as "setFullscreen:1".
    void setFullscreen(bool on) { calls << QStringLiteral("setFullscreen:%1").arg(on); }
    void prevPage() { calls << QStringLiteral("prevPage"); }
    void scrollHorizontally(bool left) { calls << QStringLiteral("scroll:%1").arg(left); }
    void fixPDFEmbededFont() { calls << QStringLiteral("repair"); }
    void fixPDFEmbededFont_enhance() { calls << QStringLiteral("enhancedRepair"); }
    void OnDisplayNoteControl(bool show) { calls << QStringLiteral("showNotes:%1").arg(show); }
    // sender() is set only while a signal is being delivered, so this slot has to be reached
    // through a connection and not called directly.
    void onConvertTriggered(bool) {
        calls << QStringLiteral("convert:") + sender()->property("typeName").toString();
    }
};

// The window is declared before assembled, so the ribbon parts are destroyed first, while the
// window and the area they were given still exist.
struct RibbonWindow {
    QMainWindow window;
    QMdiArea* area = new QMdiArea(&window);
    std::unique_ptr<MainWindowRibbon> assembled;

    RibbonWindow() {
        window.setCentralWidget(area);
        assembled = std::make_unique<MainWindowRibbon>(&window, area);
        window.resize(1200, 700);
    }
    MainActions& a() const { return assembled->actions(); }
    MainRibbon& ribbon() const { return assembled->ribbon(); }
    ActionStateRules& rules() const { return assembled->stateRules(); }

    // The sub-window takes ownership of the widget, so tests create it with new and don't delete
    // it.
    QMdiSubWindow* add(QWidget* widget) {
        QMdiSubWindow* sub = area->addSubWindow(widget);
        sub->show();
        area->setActiveSubWindow(sub);
        return sub;
    }
};
