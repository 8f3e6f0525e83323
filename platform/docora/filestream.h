// A file as a MuPDF stream that reads it in large pieces. MuPDF's own file stream reads through
// stdio 4 KB at a time and asks the system for the position after every seek: a short export of
// a 9 MB dissertation (its embedded font read and inflated whole) took some 4,900 reads and 2,400
// seeks, a few per cent of its processor time. This one reads 32 KB at a time and keeps the last
// few pieces it read: a seek to a byte one of them holds moves within it without a system call
// (an open and a first page go back and forth between a few places of the file). The bytes read
// are the same, so a document reads the same.
//
// An open reads its file through one descriptor, opened once: a path checked and then opened
// again could meanwhile name another file (a FIFO there holds whoever opens it until someone
// writes).
#pragma once

#include <mupdf/fitz.h>

#include <string>

namespace docora {

// A file opened for reading by path, owning its descriptor.
class OpenedFile {
public:
    // Opens path (as open(2) takes it) without waiting for a writer, then makes the descriptor
    // blocking for the reads; fd() is -1 when the file cannot be opened.
    explicit OpenedFile(const std::string& path);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// True when fd is open on a regular file: anything else is no document, and reading it could
// wait without end.
bool isRegularFile(int fd);

// A stream over the file open on fd (any thread's descriptor: the stream keeps a duplicate of
// its own and reads by position, so neither the caller's later use of fd nor its close reaches
// it); throws a MuPDF error (fz_throw) when fd cannot be duplicated.
fz_stream* openFileStream(fz_context* ctx, int fd);

} // namespace docora
