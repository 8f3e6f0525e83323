// Diagnostics of the extractor.
//
// EXTRACT_INFO writes an information line through tessel's levelled logger: "[I] [<where>]#<line>
// - <message>". The extractor configures the logger at level 0, so these lines are kept from
// any file unless a later LogInit raises the level. harrow's build has a logger that is never
// given a file, so there the lines are dropped where they stand.
//
// EXTRACT_NOTE writes a short note on input that does not read as expected (such as "not find
// rect node") the same way, as a debug line under the calling function's name; standard output
// is the program's own and gets nothing. Nothing here throws.
#pragma once

#include "extract/extractbuild.h"

#if EXTRACT_FOR_HARROW
#define EXTRACT_INFO(where, message) ((void)0)
#define EXTRACT_INFOF(where, format, ...) ((void)0)
#define EXTRACT_NOTE(text) ((void)(text))
#else
#include "api/logger.h"
#define EXTRACT_INFO(where, message) LogInfo("[I] [%s]#%d - " message, where, __LINE__)
#define EXTRACT_INFOF(where, format, ...)                                                          \
    LogInfo("[I] [%s]#%d - " format, where, __LINE__, __VA_ARGS__)
#define EXTRACT_NOTE(text) LogDebug("[D] [%s]#%d - %s", __func__, __LINE__, text)
#endif
