// The update library's configuration callbacks: its values live as top-level keys of the main
// settings store under exactly the names it passes (narrow Latin-1 texts). Each call opens the
// store afresh, so any thread may call them.
#pragma once

#include <cstddef>

// Copies the value of name (the empty text when missing) with its terminating zero into buf of
// capacity len characters and returns the bytes copied, 2 x (length + 1); when it does not fit,
// copies nothing and returns 0.
int winSparkleConfigRead(const char* name, char16_t* buf, size_t len, void* userData);
// Stores value under name; "SkipThisVersion" also announces the skipped version through
// g_signalEmitter's ignoreVersion.
void winSparkleConfigWrite(const char* name, const char16_t* value, void* userData);
void winSparkleConfigDelete(const char* name, void* userData);
