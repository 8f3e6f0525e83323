#include "filestream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace docora {
namespace {

constexpr size_t kPiece = 32 * 1024;

struct FileState {
    int fd;
    unsigned char buffer[kPiece];
};

int nextPiece(fz_context* ctx, fz_stream* stm, size_t)
{
    auto* state = static_cast<FileState*>(stm->state);
    ssize_t n;
    do
        n = ::read(state->fd, state->buffer, kPiece);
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
    const off_t at = ::lseek(state->fd, off_t(offset), whence);
    if (at < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", std::strerror(errno));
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

fz_stream* openFileStream(fz_context* ctx, const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open %s: %s", path, std::strerror(errno));
    FileState* state = nullptr;
    fz_try(ctx) { state = fz_malloc_struct(ctx, FileState); }
    fz_catch(ctx)
    {
        ::close(fd);
        fz_rethrow(ctx);
    }
    state->fd = fd;
    fz_stream* stm = fz_new_stream(ctx, state, nextPiece, dropState); // drops it on failure
    stm->seek = seekTo;
    return stm;
}

} // namespace docora
