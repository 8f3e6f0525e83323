#include "shell/start/winmain.h"

#include "automationbackend.h"
#include "childenv.h"
#include "childprocess.h"
#include "crashdump.h"
#include "foundation/data/dbdeclaration.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/privatesettings.h"
#include "foundation/files/safepaths.h"
#include "foundation/process/appenvironment.h"
#include "foundation/process/crashhandler.h"
#include "foundation/process/idlememory.h"
#include "foundation/process/programloop.h"
#include "foundation/services/servicehosts.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/render/documentrelease.h"
#include "shell/closing/terminationsignal.h"
#include "shell/start/readerengine.h"
#include "shell/start/singleapplication.h"
#include "shell/start/startcover.h"
#include "shell/start/startuparguments.h"
#include "shell/start/startupwarmup.h"
#include "shell/start/uiprobe.h"
#include "shell/start/urlscheme.h"
#include "shell/web/browserruntime.h"
#include "shell/window/mainwindow.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QTextCodec>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "web/webenginechinese.h"
#include <QUrl>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <savetarget.h>
#include <vector>

#ifdef Q_OS_WIN
#include <objbase.h>
#endif

bool g_touchEnabled = false;
bool g_pinchGestureEnabled = false;

Q_DECLARE_METATYPE(MainWindow*)

// Q_INIT_RESOURCE must be used outside any namespace.

static void registerShellResources() {
    Q_INIT_RESOURCE(shell);
}

namespace {
const char kInstanceKey[] = "singlePalimo";

void setProcessAttributes() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCoreApplication::setApplicationName(QStringLiteral("palimo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents);
    g_pinchGestureEnabled = true;
    g_touchEnabled = true;
#ifdef Q_OS_WIN
    CoInitialize(nullptr); // word-processor automation
#endif
    CrashHandler::instance().init(getPrivateTempDir());
    QCoreApplication::setOrganizationName(QStringLiteral("Vosk"));
    QCoreApplication::setApplicationName(QStringLiteral("palimo"));
    makeSettingsFilePrivate(); // before anything is stored: it holds service settings
    // The maker's domain, from the configured product site (the settings store is named above).
    QCoreApplication::setOrganizationDomain(
        QUrl(serviceBaseUrl(QLatin1String(ServiceHost::ProductSite))).host());
    // The embedded browser shares OpenGL contexts with the widgets; Qt needs to know before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The windows are plain raster windows: by default Qt gives every window an OpenGL-capable
    // surface, and choosing its visual loads the OpenGL driver (tens of MiB resident, a software
    // renderer on a machine without a GPU) for nothing. The embedded browser's views draw
    // without OpenGL (cefwebengine.cpp), so they show in these windows as well.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

// Everything the process changes in its environment and locale, before any thread starts (for
// itself: the programs it starts get the user's values, childenv.h): a
// setenv while another thread runs getenv (fontconfig's start-up reading, a plugin's load) can
// crash that thread, and so can the application object's setlocale while another thread reads
// numbers.
void setProcessEnvironment() {
    // No "@2x" forms of pictures ship, and Qt looks for them beside any name it is given: the
    // style sheets' backgrounds without a picture make it try "@2x" and "@3x" in the current
    // folder, which is the user's or anyone's, and load what it finds there.
    if (qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING"))
        childenv::setOwn("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING", "1");
    // Nothing of the program draws through OpenGL (setProcessAttributes): the browser engine's
    // start would still make a throw-away OpenGL context to check the driver for threaded use,
    // and so load the whole driver for nothing.
    if (qEnvironmentVariableIsEmpty("QT_OPENGL_NO_SANITY_CHECK"))
        childenv::setOwn("QT_OPENGL_NO_SANITY_CHECK", "1");
    prepareBrowserEnvironment();
    // The application object sets the same locale again, which then changes nothing.
    std::setlocale(LC_ALL, "");
}

// The program works in the user's home, never in the folder it was started from: that folder
// may be one another user can write to, and whatever starts without a folder of its own (the
// desktop's opener that QDesktopServices starts for a link or a folder) would start there. The
// documents of the command line named relative to that folder are resolved first.
void leaveStartFolder(StartupArguments& arguments) {
    for (QString& file : arguments.files) {
        const QFileInfo info(file);
        if (!file.isEmpty() && info.isRelative() && info.exists())
            file = info.absoluteFilePath();
    }
    if (!QDir::setCurrent(QDir::homePath()) && !QDir::setCurrent(QDir::rootPath()))
        qWarning() << "The program stays in the folder it was started from:" << QDir::currentPath();
}

} // namespace

std::vector<std::unique_ptr<QTranslator>> installTranslations() {
    std::vector<std::unique_ptr<QTranslator>> translators;
    // Installed first, so a catalogue found below is asked before it.
    translators.push_back(std::make_unique<WebEngineChineseTranslator>());
    QCoreApplication::installTranslator(translators.back().get());
    for (const char* name : {"qt_zh_CN", "qtbase_zh_CN", "qtwebengine_zh_CN"}) {
        auto translator = std::make_unique<QTranslator>();
        const QString file = QString::fromLatin1(name) + QStringLiteral(".qm");
        if (translator->load(QStringLiteral(":/qm/") + file) ||
            translator->load(file, QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            translators.push_back(std::move(translator));
        }
    }
    return translators;
}

namespace {

void prepareRuntimes(SingleApplication& app, int argc, char** argv) {
    registerShellResources();
    // The theme is resolved first: in the dark theme the browser's pages start on black, which
    // the browser context takes when it is built.
    ThemeHelper::setStyleSheet();
    placeFramelessDialogsWhereQtPlacesThem();
    const bool dark = ThemeHelper::theme() == 2;
    initBrowserRuntime(&app, argc, argv, dark ? QColor(Qt::black) : QColor());
    checkAndUpdateDb();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf-8"));
    changeCefTheme(dark, false);
    char folder[512];
    AppEnvironment::instance().setAppDir(getModuleDirectory(folder, sizeof folder));
    const QTime now = QTime::currentTime();
    std::srand(unsigned(now.second() * 1000 + now.msec()));
    initReader();
    // The PNG itself: its ".ico" alias makes Qt load the icon-format plugin to read it. Late
    // here, so that the image plugins have been loaded meanwhile (StartupWarmup).
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/res/palimo_icon.png")));
}

// Closes the splash picture once the window it covers is on the screen. Not through
// QSplashScreen::finish: that waits in an event loop of its own, where the window's first
// steps run (a command-line document's open with its message box), and the picture stood over
// the window until the box was closed.
class SplashCloser : public QObject {
public:
    SplashCloser(QSplashScreen* splash, QWindow* covered) : QObject(splash), m_splash(splash) {
        covered->installEventFilter(this);
        // A window manager that never exposes the window must not keep the picture up.
        QTimer::singleShot(kSplashLongestMs, this, &SplashCloser::close);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // After the exposed window has painted: the event is handled once the filter returns.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, &SplashCloser::close);
        return false;
    }

private:
    static constexpr int kSplashLongestMs = 1000;
    void close() {
        m_splash->close();
        m_splash->deleteLater();
    }
    QSplashScreen* m_splash;
};

// In the dark theme a splash picture covers the window for its first 10 ms, so the light
// default palette never flashes. The documents of the command line open meanwhile, as in the
// light theme, and their first page is in the window's first paint; a message one of them shows
// closes the picture first.
void showMainWindow(MainWindow& window) {
    constexpr qint64 kSplashMs = 10;
    const QPixmap picture(ThemeHelper::picPath() + QStringLiteral("startup.png"));
    if (!ThemeHelper::isDarkTheme() || picture.isNull()) {
        window.showAndActivate();
        return;
    }
    // Polished now, as the light start's show polishes the bare window: the parts its
    // initialisation step builds behind the picture then polish themselves as they are shown,
    // not all at once with the window, the hidden ones too.
    window.ensurePolished();
    QSplashScreen* splash = newStartCover(picture, window.geometry());
    DialogSeam::closeBeforeModalStep(splash);
    // The 10 ms count from the show: Qt turns the event loop to paint a splash as it shows it,
    // and the window's set-up, queued before, is built in that turn behind the picture.
    QElapsedTimer shown;
    shown.start();
    splash->show();
    const int left = int(qMax<qint64>(0, kSplashMs - shown.elapsed()));
    QTimer::singleShot(left, &window, [&window, splash] {
        window.showAndActivate();
        new SplashCloser(splash, window.windowHandle());
    });
}

// Every document of the command line opens, in order, each in its tab, as the files a second
// instance hands over do.
void handOverCommandLineDocuments(MainWindow& window, const QStringList& files) {
    for (const QString& file : files) {
        if (file.isEmpty() || isUrlSchemeLink(file))
            continue;
        // The open's road finds where it leads, off this thread (the file may lie on a file
        // system that answers slowly); one that cannot be read takes that road too, which says
        // why.
        window.openFileWhenReady(QFileInfo(file).absoluteFilePath());
    }
}

// The program's links on the command line, in order: each asks the user in a box first, over
// the shown window.
void handOverCommandLineLinks(MainWindow& window, const QStringList& files) {
    for (const QString& file : files)
        handleUrlSchemeLink(&window, file);
}

// Builds the main window, runs the event loop and destroys the window again; the loop's code.
int runMainWindow(SingleApplication& app, const StartupArguments& arguments) {
    // Connected before the window is shown: the dark theme's splash turns the event loop as it
    // shows, and a start without a document takes its later steps in that turn.
    std::unique_ptr<MainWindow> window = startMainWindow(arguments, [](MainWindow& made) {
        // Written (and announced to the desktop) once per user, after the first page: the file
        // is synced to disk and a helper program is started for it. The dumps a crash of an
        // earlier run left are sent then too; only the instance that owns the window sends them.
        QObject::connect(&made, &MainWindow::laterStepsTaken, &made, [] {
            registerUrlScheme(QStringLiteral("palimo9"));
            CrashHandler::instance().uploadPendingDumpsSoon();
        });
    });
    installUiProbe(window.get());
    QObject::connect(&app, &SingleApplication::messageAvailable, window.get(),
                     &MainWindow::openSecondryAppFile);
    app.setMessageSignalBound(true);
    emit app.MsgAvailableSignalBindFlag(true);
    closeOnTerminationSignals(window.get());
    const int code = runProgramLoop();
    app.setProperty("mainWindow", QVariant()); // its parts ask for it while they go
    window.reset();
    return code;
}
} // namespace

int win_main(int argc, char** argv) {
    setProcessEnvironment();
    // Before the start-up threads begin loading libraries: the crash handler's load of the
    // unwinder would wait for theirs.
    crash::loadUnwinder();
    StartupWarmup warmup;
    setProcessAttributes();
    SingleApplication app(argc, argv, QString::fromLatin1(kInstanceKey));
    const QStringList args = app.arguments();
    if (app.isRunning()) {
        for (const QString& message : secondInstanceMessages(argc < 2 ? QStringList() : args))
            app.sendMessage(message);
        return 0;
    }
    StartupArguments arguments = parseStartupArguments(args);
    leaveStartFolder(arguments);
    openUrlsAsChildren();
    warmup.applicationReady();
    // A note file staged under a temporary name that no save holds was left by a save that was
    // killed.
    savetarget::removeStagedLeftovers(QFile::encodeName(noteFilesFolder()).toStdString(), ".xml");
    const auto translators = installTranslations();
    prepareRuntimes(app, argc, argv);
    IdleMemory::install(&app);
    const int code = runMainWindow(app, arguments);

    joinDocumentCloseThreads();
    shutdownAutomationBackend(); // a word processor the program started ends with it
    QObject::disconnect(&app, nullptr, nullptr, nullptr);
    shutdownReader();
    return code;
}

std::unique_ptr<MainWindow> startMainWindow(const StartupArguments& arguments,
                                            const std::function<void(MainWindow&)>& beforeShown) {
    auto window = std::make_unique<MainWindow>();
    if (beforeShown)
        beforeShown(*window);
    setFramelessNativeStyle(window.get());
    window->readSettings(true, arguments.windowSize);
    // The documents are the window's before anything turns the event loop: the window's set-up,
    // queued by its constructor, tells a start with a document from one without by the opens
    // waiting, and the dark theme's splash turns the loop as it shows (Qt does so for a splash
    // shown before the loop runs). Finding none, the set-up took the start for one without a
    // document: it built and showed the home page, whose web pages started the browser engine
    // (its processes, a hundred MiB and more), behind the document.
    handOverCommandLineDocuments(*window, arguments.files);
    showMainWindow(*window);
    qRegisterMetaType<MainWindow*>("MainWindow*");
    QCoreApplication* app = QCoreApplication::instance();
    app->setProperty("mainWindow", QVariant::fromValue(window.get()));
    QObject::connect(window.get(), &QObject::destroyed, app,
                     [app] { app->setProperty("mainWindow", QVariant()); });
    handOverCommandLineLinks(*window, arguments.files);
    return window;
}

void closeOnTerminationSignals(MainWindow* window) {
    static QPointer<MainWindow> signalled;
    signalled = window;
    handleTerminationSignals([] {
        if (signalled)
            signalled->closeOnTerminationSignal();
        else
            quitProgramLoop();
    });
}

char* getModuleDirectory(char* buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    const QByteArray folder = QDir::toNativeSeparators(getApplicationDir()).toUtf8();
    const int n = qMin(folder.size(), size - 1);
    std::memcpy(buffer, folder.constData(), size_t(n));
    buffer[n] = '\0';
    return buffer;
}

QString getExecutablePath() {
    return QCoreApplication::applicationFilePath();
}

QString getApplicationDir() {
    return QCoreApplication::applicationDirPath();
}
