// Edits of PDF bytes for tests of damaged input. A change inside one object keeps the file's
// cross-reference table right, so the damage reaches the reader as written instead of going
// through MuPDF's repair of a broken table. Works on files with a classic table, as PdfFixture
// writes them; anything else throws std::runtime_error.
#pragma once

#include <string>

namespace testsupport {

// Replaces the first occurrence of `from` with `to` and moves the table's offsets (and the
// startxref offset) behind the change by the difference in length.
std::string replaceKeepingXref(const std::string& pdf, const std::string& from,
                               const std::string& to);

// The page tree root's /Count (the first /Type/Pages object) set to count: a file that claims
// more (or fewer) pages than it holds.
std::string withPageCount(const std::string& pdf, long long count);

// withPageCount on the file at source, written to target.
void copyWithPageCount(const std::string& source, const std::string& target, long long count);

} // namespace testsupport
