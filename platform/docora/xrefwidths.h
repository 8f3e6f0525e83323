// Field widths of cross-reference streams, checked before MuPDF reads the table.
//
// MuPDF reads every entry's fields byte by byte, as many bytes as /W claims: /W [1 2147483647 2]
// in a 60 KB file kept the open busy for minutes. No writer uses fields wider than 8 bytes, so a
// table claiming wider (or negative) ones is hidden from MuPDF, which then rebuilds the table
// from the objects as it does for any broken table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace docora {

// File offsets of the /W keys of cross-reference streams with implausible widths, among the
// tables MuPDF reads first: the one startxref names and those /Prev and /XRefStm lead to (a
// bounded number), in the file open on fd (read by position, its offset left alone). Empty when
// there are none or the file cannot be read. Never throws (but std::bad_alloc).
std::vector<uint64_t> implausibleXrefWidths(int fd);

// The bytes of the file open on fd, named path, with the /W keys at those offsets renamed (to
// /w), so MuPDF finds no usable table there. Throws std::runtime_error when the file cannot be
// read.
std::string readWithXrefWidthsHidden(int fd, const std::string& path,
                                     const std::vector<uint64_t>& keys);

} // namespace docora
