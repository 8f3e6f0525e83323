// EPUB books for tests, written with libzip: an EPUB 3 book with a navigation document and an
// EPUB 2 book with an NCX, both with a Chinese and an English chapter, a style sheet and a PNG.
// Plain C++; returns false when the file cannot be written.
#pragma once

#include <string>
#include <vector>

namespace epubfixture {

struct Entry {
    std::string name;
    std::string data;
};

// Writes the entries in order into a new archive at path ("mimetype" should come first).
bool writeArchive(const std::string& path, const std::vector<Entry>& entries);
// The entries of the sample books. Chapters are OEBPS/text/ch1.xhtml (Chinese, title "第一章")
// and OEBPS/text/ch2.xhtml (English, "Chapter Two"), OEBPS/styles/book.css and
// OEBPS/images/dot.png; the package is OEBPS/content.opf, titled "测试之书".
std::vector<Entry> epub3Entries();
std::vector<Entry> epub2Entries();
inline bool writeEpub3(const std::string& path) { return writeArchive(path, epub3Entries()); }
inline bool writeEpub2(const std::string& path) { return writeArchive(path, epub2Entries()); }

} // namespace epubfixture
