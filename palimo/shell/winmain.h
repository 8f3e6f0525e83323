#pragma once
// The whole life of the palimo process (win_main) and the small process functions other parts
// use. win_main sets the process-wide Qt attributes, keeps the program to one instance per user,
// prepares the outside runtimes (link scheme, translations, browser runtime, databases, theme,
// document engine), builds the main window, hands it the command-line document, runs the event
// loop, and afterwards shuts everything down with the engine last.
//
// GUI thread only. Nothing throws.
#include <QString>

// Page views accept touch input and grab the pinch gesture when these are set (true at start).
extern bool g_touchEnabled;
extern bool g_pinchGestureEnabled;

// The program's version text.
inline constexpr char kApplicationVersion[] = "9.7.0.26013";

// Returns the event loop's exit code, or 0 in a second instance.
int win_main(int argc, char** argv);

// Folder of the executable as narrow (UTF-8) text, written into buffer (at most size - 1 bytes,
// terminated); returns buffer.
char* getModuleDirectory(char* buffer, int size);
// Full path of the executable.
QString getExecutablePath();
// QCoreApplication::applicationDirPath().
QString getApplicationDir();
