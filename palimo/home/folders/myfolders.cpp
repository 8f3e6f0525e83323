// MyFolders: the panel, the folder list and its settings groups, adding and removing folders.
// The folder route's replies are in myfoldersroute.cpp.
#include "home/folders/myfolders.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/process/appenvironment.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/frame/translucency.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QDateTime>
#include <QFileInfo>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kGroup = QStringLiteral("MyFolder");

// QSettings cannot be copied; returning the temporary works because C++17 builds it directly in
// the caller's variable.
QSettings mainSettings() {
    return QSettings(QStringLiteral("Vosk"), QStringLiteral("palimo"));
}

QSize scaled(int w, int h, qreal ratio) {
    return QSize(w, h) * ratio;
}

// Ids are unique, so the sort needs no tie rule. nextFolderId() depends on this order.
void sortById(QVector<MyFolderInfo>& folders) {
    std::sort(folders.begin(), folders.end(),
              [](const MyFolderInfo& a, const MyFolderInfo& b) { return a.id < b.id; });
}

// Makes a menu with a single action, which callers fetch with actions().first() to connect it. The
// menu has no parent and deletes itself on closing, so callers must neither delete it nor keep a
// bare pointer to it.
QMenu* popupMenu(const QString& name, const QString& picture, const QString& text) {
    auto* menu = new QMenu();
    menu->setObjectName(name);
    setTranslucentWhereComposed(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint);
    QAction* action = menu->addAction(QIcon(ThemeHelper::picPath() + picture), text);
    action->setIconVisibleInMenu(true);
    return menu;
}
} // namespace

// The ratio is read before initUi(), which sizes the icons with it, and initUi() runs before
// initConnect(), which needs the buttons. Without a main window the ratio stays 1.0. The panel
// starts empty until loadFolders() is called.
MyFolders::MyFolders(QWidget* pageArea, ShowUrlForm* pageView, QObject* parent)
    : QObject(parent), m_pageArea(pageArea), m_pageView(pageView) {
    if (QWidget* window = MainWindow::instance())
        m_ratio = window->devicePixelRatioF();
    initUi();
    initConnect();
}

void MyFolders::initUi() {
    m_mainWidget = new QWidget(m_pageArea);
    m_mainWidget->setObjectName(QStringLiteral("mainFolderWidget"));
    m_mainWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* mainLayout = new QVBoxLayout(m_mainWidget);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    auto* title = new QWidget(m_mainWidget);
    title->setFixedHeight(26);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setObjectName(QStringLiteral("folderTitleLayout"));
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 9, 0);
    m_arrowButton = new QPushButton(title);
    m_arrowButton->setObjectName(QStringLiteral("folderArrowButton"));
    m_arrowButton->setCheckable(true);
    // Starts checked to match the visible list. Each click flips the arrow and, through
    // toggleCollapsed(), the list, so the two stay in step.
    m_arrowButton->setChecked(true);
    m_arrowButton->setIconSize(scaled(10, 10, m_ratio));
    m_arrowButton->setFixedSize(scaled(10, 10, m_ratio));
    auto* label = new QLabel(tr("常用文件夹"), title);
    label->setObjectName(QStringLiteral("folderLabel"));
    m_menuButton = new QPushButton(title);
    m_menuButton->setObjectName(QStringLiteral("folderMenuButton"));
    m_menuButton->setFixedSize(scaled(16, 16, m_ratio));
    m_menuButton->setIconSize(scaled(16, 16, m_ratio));
    titleLayout->addWidget(m_arrowButton, 0, Qt::AlignVCenter);
    titleLayout->addSpacing(5);
    titleLayout->addWidget(label, 0, Qt::AlignVCenter);
    titleLayout->addWidget(m_menuButton, 0, Qt::AlignVCenter);
    mainLayout->addWidget(title, 0, Qt::AlignTop);

    m_scrollArea = new QScrollArea(m_mainWidget);
    m_scrollArea->setObjectName(QStringLiteral("folderMainScrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Created without a parent because setWidget() below takes ownership.
    auto* buttons = new QWidget();
    buttons->setObjectName(QStringLiteral("folderButtonsWidget"));
    // The Maximum policy stops the resizable scroll area from stretching this column beyond its
    // size hint, so a few buttons stay packed together instead of spreading over the height.
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_buttonsLayout = new QVBoxLayout(buttons);
    m_buttonsLayout->setSpacing(0);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(buttons);
    mainLayout->addWidget(m_scrollArea);
    m_mainWidget->show();
}

void MyFolders::initConnect() {
    connect(m_arrowButton, &QPushButton::clicked, this, &MyFolders::toggleCollapsed);
    connect(m_menuButton, &QPushButton::clicked, this, &MyFolders::showAddMenu);
    // Without a page view the panel can still list, add and remove folders; only the calls from
    // the page are left unconnected.
    if (!m_pageView)
        return;
    connect(m_pageView, &ShowUrlForm::onReceiveGetCurrentFolderPath, this,
            &MyFolders::replyCurrentFolder);
    connect(m_pageView, &ShowUrlForm::onReceiveGetContentsFromPath, this,
            &MyFolders::listFolderContents);
    connect(m_pageView, &ShowUrlForm::requestZekOpenLocalFile, this, &MyFolders::openLocalFile);
    connect(m_pageView, &ShowUrlForm::onReceiveRequestDocumentSearchOnMyfolder, this,
            &MyFolders::requestDocumentSearchOnMyfolder);
}

// Compares whole strings, so a path with a trailing slash or another spelling of the same folder
// gets "general".
QString MyFolders::iconIdForPath(const QString& path) {
    if (path == g_desktopDir)
        return QStringLiteral("my_desktop");
    if (path == g_downloadDir)
        return QStringLiteral("my_download");
    if (path == g_documentsDir)
        return QStringLiteral("my_document");
    return QStringLiteral("general");
}

// The icon and the url are worked out anew each time, which is why the settings hold only id,
// name, path and timestamp. The url is the same for every folder; which folder to show is settled
// separately through the current button.
MyFolderInfo MyFolders::makeInfo(int id, qint64 timestamp, const QString& name,
                                 const QString& path) {
    MyFolderInfo info;
    info.id = id;
    info.timestamp = timestamp;
    info.iconId = iconIdForPath(path);
    info.name = name;
    info.path = path;
    info.url = AppEnvironment::instance().startPageUrl() + QStringLiteral("#/myfile/");
    return info;
}

void MyFolders::loadFolders() {
    QSettings settings = mainSettings();
    QVector<MyFolderInfo> records;
    // The group's presence decides, not the number of usable records. QSettings lists only groups
    // that hold keys, so after the last folder is removed the next load writes the defaults again.
    if (settings.childGroups().contains(kGroup, Qt::CaseSensitive)) {
        settings.beginGroup(kGroup);
        for (const QString& group : settings.childGroups()) {
            settings.beginGroup(group);
            const int id = settings.value(QStringLiteral("id"), -1).toInt();
            // -1 marks a group without an id, which is skipped.
            if (id != -1)
                records << makeInfo(id, settings.value(QStringLiteral("timestamp"), -1).toLongLong(),
                                    settings.value(QStringLiteral("name")).toString(),
                                    settings.value(QStringLiteral("path")).toString());
            settings.endGroup();
        }
        settings.endGroup();
        // addFolder() puts each button on top, so the oldest must be added first: timestamps 100,
        // 200, 300 end with 300 at the top. If two records share a path, the older one is kept, as
        // addFolder() refuses the second.
        std::stable_sort(records.begin(), records.end(),
                         [](const MyFolderInfo& a, const MyFolderInfo& b) {
                             return a.timestamp < b.timestamp;
                         });
        for (const MyFolderInfo& info : records)
            addFolder(info, false);
        return;
    }
    // The one-second steps give the defaults distinct timestamps, so a reload sorts them the same
    // way: 文档 on top, 桌面 at the bottom.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    addFolder(makeInfo(0, now, tr("桌面"), g_desktopDir), true);
    addFolder(makeInfo(1, now + 1, tr("下载"), g_downloadDir), true);
    addFolder(makeInfo(2, now + 2, tr("文档"), g_documentsDir), true);
}

void MyFolders::addFolder(const MyFolderInfo& info, bool save) {
    if (m_folders.size() >= kFolderLimit)
        return;
    for (const MyFolderInfo& existing : m_folders)
        if (existing.path == info.path)
            return;

    // The icon comes from the style sheet by the "iconId" property (a theme picture by its full
    // name); the id itself names no file.
    auto* button = new QPushButton(QString());
    button->setFixedHeight(40);
    button->setCheckable(true);
    button->setIconSize(scaled(16, 16, m_ratio));
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    button->setProperty("path", info.path);
    button->setProperty("id", info.id);
    button->setProperty("iconId", info.iconId);
    // Inserting at 0 puts the newest on top and gives the button its parent, the column widget.
    m_buttonsLayout->insertWidget(0, button);
    // Ids are reused after a removal; insert() then replaces the entry of the earlier button.
    m_buttons.insert(QString::number(info.id), button);

    // Elided whenever the layout gives the button its width: cut at creation, before the
    // panel is laid out, the name would stay cut at a width it never had.
    button->setProperty("folderName", info.name);
    button->installEventFilter(this);
    elideButtonText(button, info.name);
    // The lambda keeps its own copy of the record, because m_folders is re-sorted and shrinks
    // while the button lives.
    connect(button, &QPushButton::clicked, this,
            [this, info, button] { onFolderButtonClicked(info, button); });
    connect(button, &QPushButton::customContextMenuRequested, this,
            [this, button] { showFolderMenu(button); });

    m_folders.append(info);
    sortById(m_folders);

    if (save) {
        QSettings settings = mainSettings();
        settings.beginGroup(kGroup + QLatin1Char('/') + QString::number(info.id));
        settings.setValue(QStringLiteral("id"), info.id);
        settings.setValue(QStringLiteral("name"), info.name);
        settings.setValue(QStringLiteral("path"), info.path);
        // A zero timestamp is stored as the current time, since loading orders the folders by it.
        settings.setValue(QStringLiteral("timestamp"),
                          info.timestamp ? info.timestamp : QDateTime::currentSecsSinceEpoch());
        settings.endGroup();
        settings.sync();
    }
}

bool MyFolders::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        if (auto* button = qobject_cast<QPushButton*>(watched))
            elideButtonText(button, button->property("folderName").toString());
    // The event is only observed; passing it on lets the button handle its own resize.
    return QObject::eventFilter(watched, event);
}

// Always cuts from the full name, not from the text shown, so a button that grows wider gets its
// letters back. The tooltip keeps the whole name.
void MyFolders::elideButtonText(QPushButton* button, const QString& name) {
    // The scaled icon width and 44 fixed pixels are taken off: a 200 pixel button leaves 140 for
    // text at ratio 1 and 124 at ratio 2.
    const int available = int(button->width() - 16 * m_ratio - 40 - 4);
    button->setText(QFontMetrics(button->font()).elidedText(name, Qt::ElideRight, available));
    button->setToolTip(name);
}

QPushButton* MyFolders::button(int id) const {
    return m_buttons.value(QString::number(id));
}

QPushButton* MyFolders::currentButton() const {
    return m_current;
}

// Works only on a list in ascending id order. Ids 0, 1, 3 give 2, because index 2 holds id 3; ids
// 0, 1, 2 give 3; an empty list gives 0.
int MyFolders::nextFolderId() const {
    for (int i = 0; i < m_folders.size(); ++i)
        if (m_folders[i].id != i)
            return i;
    return m_folders.isEmpty() ? 0 : m_folders.last().id + 1;
}

void MyFolders::showAddMenu() {
    QMenu* menu = popupMenu(QStringLiteral("folderMenuButtonMenu"),
                            QStringLiteral("myFolder/addFolder.png"), tr("其他位置"));
    connect(menu->actions().first(), &QAction::triggered, this, &MyFolders::chooseFolder);
    // popup() returns at once, so the menu outlives this call and the choice arrives later through
    // the connection above.
    menu->popup(QCursor::pos());
}

void MyFolders::chooseFolder() {
    const QString path = DialogSeam::getExistingDirectory(nullptr, tr("选择文件夹"), g_documentsDir,
                                                          QFileDialog::ShowDirsOnly);
    if (path.isEmpty())
        return;
    // The shell's display name of a folder on Linux is its own name; "/" has none.
    QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        name = path;
    // A path that is already listed is dropped inside addFolder(), before anything is saved.
    addFolder(makeInfo(nextFolderId(), QDateTime::currentSecsSinceEpoch(), name, path), true);
}

void MyFolders::toggleCollapsed() {
    // isHidden() tells whether the list itself was hidden. isVisible() would also be false while a
    // parent is not shown, and the toggle would then go wrong.
    m_scrollArea->setVisible(m_scrollArea->isHidden());
    m_mainWidget->adjustSize();
    m_mainWidget->updateGeometry();
}

// Only records the button: no signal is sent and no checked state changes, so the caller sees to
// both.
void MyFolders::setCurrentButton(QPushButton* button) {
    m_current = button;
}

// The current button is left alone, so currentButton() may still name another one afterwards.
void MyFolders::checkFolderButton(const QString& name) {
    for (const MyFolderInfo& info : m_folders) {
        if (info.name != name)
            continue;
        if (info.id >= 0)
            if (QPushButton* button = this->button(info.id)) {
                // setChecked() has no effect on a button that is not checkable.
                button->setCheckable(true);
                button->setChecked(true);
            }
        return;
    }
}

// The button is checkable, so Qt has already flipped its checked state when this runs; the
// branches below correct that state where needed.
void MyFolders::onFolderButtonClicked(const MyFolderInfo& info, QPushButton* button) {
    if (!QFileInfo(info.path).isDir()) {
        button->setChecked(false);
        showMessageBox(nullptr, tr("提示"),
                       tr("此文件夹 %1 已不存在，已在本地删除、重命名或移动目录！").arg(info.path));
        return;
    }
    // A click on the current button has just unchecked it, so it is checked again.
    if (button == m_current) {
        button->setChecked(true);
    } else {
        // Sent before m_current changes, so listeners can still get the previous button from
        // currentButton().
        emit folderButtonClicked(button);
        m_current = button;
        // The route is opened once, by the first folder chosen while a page view exists; later
        // clicks only notify the page already there.
        if (m_firstShow && m_pageView) {
            m_pageView->openUrl(info.url, false, QString(), false);
            m_firstShow = false;
        }
    }
    // Sent for the current folder too, and only after m_current names the clicked button.
    reply(QStringLiteral("fetchFolderPath"), QString());
}

// The object name marks the button while its menu is open and is changed again when the menu
// hides.
void MyFolders::showFolderMenu(QPushButton* button) {
    button->setObjectName(QStringLiteral("customContextMenuButton"));
    QMenu* menu = popupMenu(QStringLiteral("folderContextMenu"),
                            QStringLiteral("myFolder/cancelFolder.png"), tr("取消常用"));
    // The popup does not block, so the button may be deleted while the menu is open; the guarded
    // pointer then turns null and both handlers do nothing.
    QPointer<QPushButton> guarded(button);
    connect(menu, &QMenu::aboutToHide, this, [guarded] {
        if (guarded)
            guarded->setObjectName(QStringLiteral("customContextMenuButtonReset"));
    });
    connect(menu->actions().first(), &QAction::triggered, this, [this, guarded] {
        if (guarded)
            deleteFolder(guarded);
    });
    menu->popup(QCursor::pos());
}

void MyFolders::deleteFolder(QPushButton* button) {
    if (!button)
        return;
    // Sent while the button is still whole, so listeners can read its properties. A listener may
    // also call setCurrentButton(), which the check below then takes into account.
    emit deleteFolderFromHomeTab(button);
    // Decided before the button goes: the removed one was current, or none was.
    const bool chooseNeighbour = m_current.isNull() || m_current == button;
    // The button must come from addFolder(): a missing id property would read as 0, which is a
    // valid folder id.
    const int id = button->property("id").toInt();
    // Deletion waits for the event loop, so the button is taken out of the layout and hidden first
    // to close the gap at once.
    m_buttonsLayout->removeWidget(button);
    button->hide();
    button->deleteLater();
    // The guarded pointer would turn null only on the real deletion, which comes later.
    if (m_current == button)
        m_current = nullptr;

    int position = -1;
    qint64 timestamp = 0;
    for (int i = 0; i < m_folders.size(); ++i)
        if (m_folders[i].id == id) {
            position = i;
            timestamp = m_folders[i].timestamp;
            break;
        }
    // Drops the record and its settings group. position is an index into the list as it stands
    // now, so this must run once, before anything else changes m_folders.
    const auto forget = [this, position, id] {
        if (position >= 0)
            m_folders.removeAt(position);
        QSettings settings = mainSettings();
        settings.remove(kGroup + QLatin1Char('/') + QString::number(id));
        settings.sync();
    };
    // Another folder is current, so the selection stays and folderButtonClicked is not sent.
    if (!chooseNeighbour) {
        forget();
        return;
    }

    // Copied before forget(), so the removed folder is still there to search from. The next newer
    // folder is preferred, else the next older: with timestamps 10, 20, 30, removing 20 picks 30
    // and removing 30 picks 20. A lone folder leaves neighbour at -1.
    QVector<MyFolderInfo> byTime = m_folders;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const MyFolderInfo& a, const MyFolderInfo& b) {
                         return a.timestamp < b.timestamp;
                     });
    int neighbour = -1;
    const int n = byTime.size();
    int h = -1;
    for (int i = 0; i < n; ++i)
        if (byTime[i].timestamp == timestamp) {
            h = i;
            break;
        }
    if (h < 0)
        qInfo() << "找不到匹配的元素";
    else if (h + 1 < n)
        neighbour = byTime[h + 1].id;
    else if (h > 0)
        neighbour = byTime[h - 1].id;
    // neighbour is an id, not an index, so it stays valid after the list shrinks.
    forget();

    QPushButton* next = neighbour >= 0 ? this->button(neighbour) : nullptr;
    // next is null when no neighbour is left, so listeners must accept a null button; m_current is
    // then null already.
    emit folderButtonClicked(next);
    if (next)
        m_current = next;
}
