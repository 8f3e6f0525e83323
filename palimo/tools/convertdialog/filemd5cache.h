// The process-wide MD5 cache of the conversion page's file info.
//
// Keyed by path; an entry holds the whole file's digest with the size, the modification time and
// the digest of the first 1024 bytes it was computed for. The whole file is hashed again (8192
// bytes at a time) only when one of those three differs. One mutex guards the cache; safe on
// any thread; nothing throws.
#pragma once

#include <QString>

// Lower-case hexadecimal MD5 of the file at path; empty when it cannot be read.
QString cachedFileMd5(const QString& path);
