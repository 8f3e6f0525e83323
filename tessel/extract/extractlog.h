// Diagnostics of the extractor.
//
// EXTRACT_INFO writes an information line through tessel's levelled logger: "[I] [<where>]#<line>
// - <message>". The extractor configures the logger at level 0, so these lines are kept from
// any file unless a later LogInit raises the level. harrow's build has a logger that is never
// given a file, so there the lines are dropped where they stand.
//
// consoleLine prints a short note (such as "not find rect node") to standard output as UTF-8,
// followed by a line end. Nothing here throws.
#pragma once

#include "extract/extractbuild.h"

#include <cstdio>

#if EXTRACT_FOR_HARROW
#define EXTRACT_INFO(where, message) ((void)0)
#define EXTRACT_INFOF(where, format, ...) ((void)0)
#else
#include "api/logger.h"
#define EXTRACT_INFO(where, message) LogInfo("[I] [%s]#%d - " message, where, __LINE__)
#define EXTRACT_INFOF(where, format, ...)                                                          \
    LogInfo("[I] [%s]#%d - " format, where, __LINE__, __VA_ARGS__)
#endif

namespace EXTRACT_NS {

inline void consoleLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace EXTRACT_NS
