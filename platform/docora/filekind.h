// What kind of file a path holds, judged by content first (a PDF signature) and then by the
// formats MuPDF reads. The maker's own formats and OFD are not openable unless their content
// is PDF (which lets tests use maker-format names). Never throws.
#pragma once

#include <string>

namespace docora {

enum class FileKind {
    Unreadable,    // missing or not readable
    Pdf,           // PDF content
    MakerPdf,      // PDF content under a maker-format name (.zek, .wem, .zq, .vri)
    OtherOpenable, // XPS, CBZ, FB2, EPUB, images ... by MuPDF's handlers
    NotOpenable,
};

// The kind of the file open on fd (-1: Unreadable), named utf8Path; anything but a regular file
// is NotOpenable and is not read.
FileKind fileKind(const std::string& utf8Path, int fd);
// The same for the file at utf8Path, opened once (filestream.h).
FileKind fileKind(const std::string& utf8Path);
// Entry 122's document type: 1 .zek and 2 .wem/.zq/.vri (PDF content only), 3 PDF,
// 4 other openable, 0 not openable.
int documentType(const std::string& utf8Path);

} // namespace docora
