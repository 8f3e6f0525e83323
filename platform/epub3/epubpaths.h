// Paths inside an EPUB archive: normalising, resolving manifest and navigation addresses against
// their document's folder, media types by extension, and UTF-16 to UTF-8. Pure functions.
#pragma once

#include <string>

namespace epubpaths {

// "a/./b/../c" -> "a/c"; leading "/" dropped. Empty when the path climbs above the root or is
// empty.
std::string normalise(const std::string& path);
// "OEBPS/content.opf" -> "OEBPS/"; "" for a name at the root.
std::string folderOf(const std::string& path);
// An href (percent-encoded, maybe with "#fragment" or "?query") relative to folder, as a path
// inside the book without the fragment; empty when it leaves the book or names another site.
std::string resolve(const std::string& folder, const std::string& href);
// As resolve, keeping "#fragment" (navigation targets point inside chapters).
std::string resolveWithFragment(const std::string& folder, const std::string& href);
// Whether a space-separated list contains word ("nav", "toc" ...).
bool hasWord(const std::string& list, const char* word);
// The media type EPUB readers expect for a file name; "application/octet-stream" when unknown.
std::string mediaTypeByExtension(const std::string& path);
// NUL-terminated UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const char16_t* text);

} // namespace epubpaths
