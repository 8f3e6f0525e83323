// The levelled logger of tessel: one process-wide level, file path and daily flag.
//
// A written line is the local time as "%Y-%m-%d %H:%M:%S ", the printf-formatted message and
// CR LF, appended to the path (with "-%Y-%m-%d.log" of the same time appended when daily is set).
// The file is opened and closed for every line. Lines are dropped silently when the level does
// not admit them, the path is empty or cannot be opened, formatting fails, or the message takes
// 204,800 bytes or more. Any thread may log; one mutex keeps lines whole. Never throws.
//
// Callers begin their format with "[E] [%s]#%d - ", "[D] [%s]#%d - " or "[I] [%s]#%d - ", a
// context name and a line number. Wide text goes in as UTF-8 with "%s".
#pragma once

#include <cstdarg>

// Level starts at 1 (errors only, and no path, so nothing is written). Unlike the logger this
// one replaces, initialisation leaves the process locale alone.
void LogInit(const char* path, int level, bool daily);

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2))); // level >= 1
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2))); // level >= 3
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));  // level >= 3

// Writes one line when the configured level is at least messageLevel.
void LogWrite(int messageLevel, const char* format, va_list args);
