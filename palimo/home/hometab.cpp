/*
 * Builds the home tab from a queue of steps and then keeps one page visible to match one checked
 * button. The widget tree's steps run first and finishBuild last, since it connects and hides
 * pages that must already exist. Clicks, folder buttons and calls by name all end in switchTo,
 * which hides the old page, records the new button in m_currentButton, announces it and shows the
 * new page. Buttons and pages are tied together only by their object names.
 */
#include "home/hometab.h"

#include "home/startform.h"

#include "home/recentform.h"

#include "foundation/widgets/frame/stylewidget.h"
#include "home/favorites/favoriteform.h"
#include "home/folders/myfolders.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {
// Any name outside the table maps to the shared page view, which is how all common-folder buttons
// get a page without being listed here.
const char* pageNameOf(const QString& button) {
    static const QMap<QString, const char*> pages{{"my_start", "start_form"},
                                                  {"my_recent", "recent_form"},
                                                  {"my_favorite", "favorite_form"},
                                                  {"my_download", "mydownload_form"},
                                                  {"my_translate", "translate_form"},
                                                  {"my_cloud", "cloud_form"}};
    return pages.value(button, "showURLForm");
}
} // namespace

HomeTab::HomeTab(MainWindow* mainWindow, QWidget* parent) : HomeTab(mainWindow, parent, InSteps) {
    // The last step makes buildStep return false, so the tab is whole when this constructor
    // returns.
    while (buildStep()) {
    }
}

HomeTab::HomeTab(MainWindow* mainWindow, QWidget* parent, InStepsTag)
    : QWidget(parent), m_mainWindow(mainWindow) {
    // The steps write into m_ui through captured pointers, so they are valid only while this tab
    // lives. The queue being a member keeps the two together.
    for (std::function<void()>& step : m_ui.setupSteps(this))
        m_buildSteps.push_back(std::move(step));
    m_buildSteps.push_back([this] { finishBuild(); });
}

bool HomeTab::buildStep() {
    if (m_buildSteps.empty())
        return false;
    // The step leaves the queue before it runs, so a nested call to buildStep during a step would
    // go on to the next one instead of repeating this one.
    const std::function<void()> step = std::move(m_buildSteps.front());
    m_buildSteps.pop_front();
    step();
    return !m_buildSteps.empty();
}

void HomeTab::finishBuild() {
    m_ui.my_start->setChecked(true);
    const qreal ratio = qApp->devicePixelRatio();
    // The size scales with the screen: a ratio of 1.5 gives 24 by 24, and 1.25 gives 20 by 20.
    const QSize iconSize(int(std::lround(16 * ratio)), int(std::lround(16 * ratio)));
    for (QPushButton* button : sideButtons())
        button->setIconSize(iconSize);
    m_ui.showURLForm->hide();

    m_folders = new MyFolders(m_ui.content, m_ui.showURLForm, this);
    m_ui.verticalLayout->addWidget(m_folders->mainWidget());

    connectPages();
    connectMainWindow();
    connectCloudPage();
    connectPageRequests();
    m_folders->loadFolders();

    // With showURLForm hidden above, these eight leave only start_form of the ten pages. A page
    // added to the form must be hidden here too, or it would show beside the start page.
    for (const char* name : {"translate_form", "recent_form", "computer_form", "favorite_form",
                             "about_form", "cloud_form", "mydownload_form", "download_form"})
        page(name)->hide();
    page("start_form")->show();

    m_currentButton = m_ui.my_start;
    emit checkedButtonChanged(m_ui.my_start);
    setAttribute(Qt::WA_StyledBackground);
}

HomeTab::~HomeTab() = default;

QList<QPushButton*> HomeTab::sideButtons() const {
    return {m_ui.my_start,    m_ui.my_recent,    m_ui.my_favorite,
            m_ui.my_download, m_ui.my_translate, m_ui.my_cloud};
}

QPushButton* HomeTab::currentButton() const {
    return m_currentButton;
}

void HomeTab::connectPages() {
    for (QPushButton* button : sideButtons())
        connect(button, &QPushButton::clicked, this, qOverload<>(&HomeTab::switchTo));
    connect(this, &HomeTab::checkedButtonChanged, m_folders, &MyFolders::setCurrentButton);
    connect(
        m_folders, &MyFolders::folderButtonClicked, this,
        [this](QPushButton* button) {
            // A null button means there is no folder to show, so the start page takes over.
            if (!button)
                button = m_ui.my_start;
            // The button must be checked first: switchTo takes an unchecked button for a second
            // click on the showing page and returns without switching.
            button->setChecked(true);
            switchTo(button);
        },
        Qt::DirectConnection);
    connect(
        this, &HomeTab::jumptoStartForm, this, [this] { m_ui.my_start->click(); },
        Qt::DirectConnection);
}

// Only direct children of the page area are searched, so a widget of the same name deep inside a
// page cannot be returned by mistake.
QWidget* HomeTab::page(const char* objectName) const {
    return m_ui.content->findChild<QWidget*>(QString::fromLatin1(objectName),
                                            Qt::FindDirectChildrenOnly);
}

QWidget* HomeTab::pageOf(QPushButton* button) const {
    return button ? page(pageNameOf(button->objectName())) : nullptr;
}

void HomeTab::switchTo() {
    switchTo(nullptr);
}

void HomeTab::switchTo(QPushButton* button) {
    // The slot without arguments passes null, and the clicked button is then found through
    // sender(), which works only while a signal is being delivered.
    if (!button)
        button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    if (!button->isChecked()) {
        // A click on the showing page's button unchecked it.
        button->setChecked(true);
        return;
    }
    // Reached when code checks the showing button again, as switchToPage does; the page is neither
    // hidden nor refilled.
    if (m_currentButton && m_currentButton == button) {
        button->setChecked(true);
        return;
    }
    // m_currentButton is a guarded pointer and turns null when its button is destroyed, as can
    // happen with a folder button. The page left showing is then the shared page view, so that is
    // the one to hide.
    QWidget* oldPage = m_ui.showURLForm;
    if (m_currentButton) {
        oldPage = pageOf(m_currentButton);
        m_currentButton->setChecked(false);
    }
    if (oldPage)
        oldPage->hide();
    m_currentButton = button;
    // This comes before the fetchFolderPath message below, so MyFolders hears of the new button
    // before the page asks for its folder.
    emit checkedButtonChanged(button);
    QWidget* page = pageOf(button);
    if (!page)
        return;
    page->show();
    // The favourites may have changed since the page was last filled.
    if (page == m_ui.favorite_form)
        m_ui.favorite_form->refresh();
    // Two folder buttons share this page, so moving between them only hides and shows the same
    // widget; the message is what makes it load the other folder.
    if (page == m_ui.showURLForm)
        emit m_ui.showURLForm->sigSendMessageToJS(QStringLiteral("fetchFolderPath"), QString());
}

void HomeTab::switchToPage(const QString& name) {
    for (QPushButton* button : sideButtons())
        if (button->objectName() == name) {
            button->setChecked(true);
            switchTo(button);
            return;
        }
    m_folders->checkFolderButton(name);
}

void HomeTab::refreshFavorites() {
    m_ui.favorite_form->refresh();
}

void HomeTab::updateRecentLists(const QString& id) {
    m_ui.recent_form->sendRecentFileItem(id, QStringLiteral("changeListPosition"));
    m_ui.start_form->notifyPage(QStringLiteral("updateRecentList"));
}

void HomeTab::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (m_mainWindow)
        m_mainWindow->clearHomeTab();
}

void HomeTab::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    drawStyledBackground(this, painter);
}
