#pragma once
// The whole life of the palimo process (win_main) and the small process functions other parts
// use. win_main sets the process-wide Qt attributes, keeps the program to one instance per user,
// prepares the outside runtimes (link scheme, translations, browser runtime, databases, theme,
// document engine), builds the main window, hands it the command-line document, runs the event
// loop, and afterwards shuts everything down with the engine last.
//
// GUI thread only. Nothing throws.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTranslator;

class MainWindow;
struct StartupArguments;

// Page views accept touch input and grab the pinch gesture when these are set (true at start).
extern bool g_touchEnabled;
extern bool g_pinchGestureEnabled;

// The program's version text.
inline constexpr char kApplicationVersion[] = "9.7.0.26013";

// The Chinese Qt translations, installed on the application: Qt's and Qt WebEngine's catalogues
// from the resources or the system's Qt translations, and the program's own Chinese for the web
// views' menus. Keep the result alive while the application runs.
std::vector<std::unique_ptr<QTranslator>> installTranslations();

// Returns the event loop's exit code, or 0 in a second instance.
int win_main(int argc, char** argv);

// The main window in the program's start order: geometry from the settings, handed the
// command line's documents, shown (behind the dark theme's splash), published as the
// application's "mainWindow" (until it is destroyed) and handed the command line's links. Its
// initialisation step runs on the event loop's first turn, after the documents were handed
// over. beforeShown, when given, is called with the window just made, before anything turns
// the event loop. Needs the application object and the prepared runtimes.
std::unique_ptr<MainWindow> startMainWindow(
    const StartupArguments& arguments,
    const std::function<void(MainWindow&)>& beforeShown = std::function<void(MainWindow&)>());

// From now on SIGTERM, SIGINT and SIGHUP end the program the way closing window does, without
// a question (MainWindow::closeOnTerminationSignal); without a window they end the event loop.
void closeOnTerminationSignals(MainWindow* window);

// Folder of the executable as narrow (UTF-8) text, written into buffer (at most size - 1 bytes,
// terminated); returns buffer.
char* getModuleDirectory(char* buffer, int size);
// Full path of the executable.
QString getExecutablePath();
// QCoreApplication::applicationDirPath().
QString getApplicationDir();
