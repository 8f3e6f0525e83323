// A file as a MuPDF stream that reads it in large pieces. MuPDF's own file stream reads through
// stdio 4 KB at a time and asks the system for the position after every seek: a short export of
// a 9 MB dissertation (its embedded font read and inflated whole) took some 4,900 reads and 2,400
// seeks, a few per cent of its processor time. This one reads 32 KB at a time, and a seek to
// a byte the piece in hand holds moves within it without a system call. The bytes read are the
// same, so a document reads the same.
#pragma once

#include <mupdf/fitz.h>

namespace docora {

// Opens path (as open(2) takes it) for reading; throws a MuPDF error (fz_throw) when it cannot,
// as fz_open_file does. The stream owns the descriptor and its buffer.
fz_stream* openFileStream(fz_context* ctx, const char* path);

} // namespace docora
