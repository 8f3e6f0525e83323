#pragma once
// MainWindow: the one top-level window of palimo and the switchboard of the program.
//
// A frameless QMainWindow whose central widget holds, top to bottom, the title bar, the central
// area (a splitter with the page stack; the stack's last page is the document container, which
// holds the document area) and the status bar. The constructor builds only what must exist
// before the window is shown (the application database, the supported suffixes); everything
// visible is built by onInit on the first turn of the event loop, which ends by setting the
// ready flag. Opens that arrive before that (command line, second instance) wait for the flag.
//
// Ownership: one main window per process, created by start-up without a parent; it owns its
// widgets through Qt parents and the application database (PublicDatabase) directly.
// instance() answers it from the start of construction until destruction; it is read from
// engine threads, so it is kept in an atomic. Everything else runs on the GUI thread. Nothing
// throws.
#include "foundation/publicdatabase.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>
#include <memory>

class FullscreenButton;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class SqliteHelp;
class StyleMdiArea;
class TitleBarWithTab;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The process-wide main window; null before construction began and after destruction.
    static QWidget* instance();
    // The application database connection of the given main window (callers pass instance());
    // null for a null window or before the database opened.
    static SqliteHelp* getSqliteHelp(QWidget* mainWindow);

    // <application-local data folder>/systemData.db, opened through DBMana by the constructor.
    static QString systemDataDbPath();

    PublicDatabase* publicDatabase() const { return m_publicDatabase.get(); }
    // ".zek", ".pdf", ".epub", ".vri", ".zq", ".wem", ".ykt", ".ofd", in this order.
    const QStringList& supportedSuffixes() const { return m_supportedSuffixes; }
    // True once onInit has finished; never goes back.
    bool isReady() const { return m_ready; }

    // Restores the window geometry from the settings ("MainWindow-geomery",
    // "MainWindow-WindowMaximized"); requestedSize, when valid and not empty, replaces the
    // stored size; placeAtCursor centres the window horizontally below the cursor.
    void readSettings(bool placeAtCursor, QSize requestedSize = QSize());
    // Stores the window geometry (not while maximised), the maximised state and the installation
    // id ("IDForUser").
    void writeSettings();

    // Opens path once the ready flag is set (a 500 ms poll); an empty path does nothing.
    void openFileWhenReady(const QString& path);

    // Page stack and document area, for the parts that add pages and documents.
    QStackedWidget* pageStack() const { return m_pageStack; }
    StyleMdiArea* mdiArea() const { return m_mdiArea; }
    TitleBarWithTab* titleBar() const { return m_titleBar; }

signals:
    // A document should be opened now (the ready flag is set): path and its stored reading
    // position. The opening road takes it from here.
    void openRequested(QString path, QString lastReadPosInfo);
    // onInit has finished and the ready flag is set.
    void initialised();
    void sizeChange(QSize sizeNew);

public slots:
    // The initialisation step; runs once, from a zero-delay timer started by the constructor.
    void onInit();
    // The message of a second instance or a decoded link: an existing regular file is opened
    // once the window is ready; anything else ("activePreApp") only brings the window forward.
    void openSecondryAppFile(QString fileName);
    // Shows the window (maximised when its state says so), raises and activates it.
    void showAndActivate();
    void initMdiArea();
    void initFullscreenButton();
    void minimizedWindow();
    void maximizedWindow();
    void closeWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void createStatusBar();
    void createCentralArea();
    void initConnect();
    void layoutCentralWidget(QWidget* centralArea);
    QString lastReadPosition(const QString& path) const;

    QWidget* m_centralWidget = nullptr;
    std::unique_ptr<PublicDatabase> m_publicDatabase;
    QStringList m_supportedSuffixes;
    bool m_ready = false;
    TitleBarWithTab* m_titleBar = nullptr;
    StyleMdiArea* m_mdiArea = nullptr;
    QTabBar* m_mdiTabBar = nullptr;
    QStackedWidget* m_pageStack = nullptr;
    QWidget* m_documentContainer = nullptr;
    QStatusBar* m_statusBar = nullptr;
    FullscreenButton* m_fullscreenButton = nullptr;
};
