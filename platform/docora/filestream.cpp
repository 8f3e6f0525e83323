#include "filestream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace docora {
namespace {

constexpr size_t kPiece = 32 * 1024;

struct FileState {
    int fd;
    unsigned char buffer[kPiece];
};

// Reads at the stream's own position: the descriptor's offset is shared with the caller's.
int nextPiece(fz_context* ctx, fz_stream* stm, size_t)
{
    auto* state = static_cast<FileState*>(stm->state);
    ssize_t n;
    do
        n = ::pread(state->fd, state->buffer, kPiece, off_t(stm->pos));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "read error: %s", std::strerror(errno));
    stm->rp = state->buffer;
    stm->wp = state->buffer + n;
    stm->pos += n;
    if (n == 0)
        return EOF;
    return *stm->rp++;
}

// fz_seek hands over positions from the start or the end (it turns a relative one into the
// former).
void seekTo(fz_context* ctx, fz_stream* stm, int64_t offset, int whence)
{
    auto* state = static_cast<FileState*>(stm->state);
    const int64_t pieceStart = stm->pos - (stm->wp - state->buffer);
    if (whence == SEEK_SET && offset >= pieceStart && offset <= stm->pos) {
        stm->rp = state->buffer + (offset - pieceStart);
        return;
    }
    int64_t at = offset;
    if (whence == SEEK_END) {
        struct stat info {};
        if (::fstat(state->fd, &info) != 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", std::strerror(errno));
        at += info.st_size;
    }
    if (at < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", std::strerror(EINVAL));
    stm->pos = at;
    stm->rp = state->buffer;
    stm->wp = state->buffer;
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
    fz_try(ctx) { state = fz_malloc_struct(ctx, FileState); }
    fz_catch(ctx)
    {
        ::close(own);
        fz_rethrow(ctx);
    }
    state->fd = own;
    fz_stream* stm = fz_new_stream(ctx, state, nextPiece, dropState); // drops it on failure
    stm->seek = seekTo;
    return stm;
}

} // namespace docora
