#include "filestream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace docora {
namespace {

constexpr size_t kPiece = 32 * 1024;
// Pieces kept: an open and a first page go back and forth between the file's end (its cross
// references), its start and the page's objects, and the page views' calls come between the
// open and the render. With one piece each return read it again, which a file system that
// answers slowly makes a wait of its own.
constexpr int kPieces = 8;

struct Piece {
    int64_t start;
    size_t length; // 0: empty
    uint64_t used;
    unsigned char bytes[kPiece];
};

struct FileState {
    int fd;
    uint64_t clock;
    Piece pieces[kPieces];
};

// Points the stream at the kept piece that holds offset; false when none does.
bool usePiece(FileState* state, fz_stream* stm, int64_t offset)
{
    for (Piece& piece : state->pieces) {
        if (piece.length == 0 || offset < piece.start ||
            offset >= piece.start + int64_t(piece.length))
            continue;
        piece.used = ++state->clock;
        stm->rp = piece.bytes + (offset - piece.start);
        stm->wp = piece.bytes + piece.length;
        stm->pos = piece.start + int64_t(piece.length);
        return true;
    }
    return false;
}

// Reads at the stream's own position: the descriptor's offset is shared with the caller's.
int nextPiece(fz_context* ctx, fz_stream* stm, size_t)
{
    auto* state = static_cast<FileState*>(stm->state);
    if (usePiece(state, stm, stm->pos))
        return *stm->rp++;
    Piece* oldest = &state->pieces[0];
    for (Piece& piece : state->pieces)
        if (piece.used < oldest->used)
            oldest = &piece;
    oldest->length = 0;
    ssize_t n;
    do
        n = ::pread(state->fd, oldest->bytes, kPiece, off_t(stm->pos));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "read error: %s", std::strerror(errno));
    stm->rp = oldest->bytes;
    stm->wp = oldest->bytes + n;
    if (n == 0)
        return EOF;
    oldest->start = stm->pos;
    oldest->length = size_t(n);
    oldest->used = ++state->clock;
    stm->pos += n;
    return *stm->rp++;
}

// fz_seek hands over positions from the start or the end (it turns a relative one into the
// former).
void seekTo(fz_context* ctx, fz_stream* stm, int64_t offset, int whence)
{
    auto* state = static_cast<FileState*>(stm->state);
    int64_t at = offset;
    if (whence == SEEK_END) {
        struct stat info {};
        if (::fstat(state->fd, &info) != 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", std::strerror(errno));
        at += info.st_size;
    }
    if (at < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", std::strerror(EINVAL));
    // A byte a kept piece holds is read from it without a system call.
    if (usePiece(state, stm, at))
        return;
    stm->pos = at;
    stm->rp = state->pieces[0].bytes;
    stm->wp = state->pieces[0].bytes;
}

void dropState(fz_context* ctx, void* p)
{
    auto* state = static_cast<FileState*>(p);
    ::close(state->fd);
    fz_free(ctx, state);
}

} // namespace

OpenedFile::OpenedFile(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd >= 0)
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
}

OpenedFile::~OpenedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool isRegularFile(int fd)
{
    struct stat info {};
    return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

fz_stream* openFileStream(fz_context* ctx, int fd)
{
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open file: %s", std::strerror(errno));
    FileState* state = nullptr;
    // The pieces' bytes are written before they are read: only what tells them apart is zeroed
    // (clearing all 256 KB of them cost a quarter of a million instructions on every open).
    fz_try(ctx) { state = static_cast<FileState*>(fz_malloc(ctx, sizeof(FileState))); }
    fz_catch(ctx)
    {
        ::close(own);
        fz_rethrow(ctx);
    }
    state->fd = own;
    state->clock = 0;
    for (Piece& piece : state->pieces) {
        piece.start = 0;
        piece.length = 0;
        piece.used = 0;
    }
    fz_stream* stm = fz_new_stream(ctx, state, nextPiece, dropState); // drops it on failure
    stm->seek = seekTo;
    return stm;
}

} // namespace docora
