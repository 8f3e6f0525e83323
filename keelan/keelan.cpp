#include "keelan.h"

#include "decodefile.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kOutBufSize = 260;

std::mutex g_decodeMutex;

// A name that fits the caller's 260-character buffer, in TMPDIR when it is short enough.
std::string tempTemplate() {
    const char* dir = std::getenv("TMPDIR");
    std::string base = (dir && *dir) ? dir : "/tmp";
    std::string name = base + "/keelan-XXXXXX";
    if (name.size() >= kOutBufSize)
        name = "/tmp/keelan-XXXXXX";
    return name;
}

// Opens inPath for reading only when it is a regular file that can hold at least one
// enciphered block. The check is made on the opened descriptor, and the open does not wait: a
// FIFO without a writer, a device or a folder fails at once instead of blocking the caller (and,
// through the lock, every other caller).
FILE* openInput(const char* inPath) {
    const int fd = open(inPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < CDecodeFile::kBlockSize ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* in = fdopen(fd, "rb");
    if (!in)
        close(fd);
    return in;
}

// Deciphers `in` into a new temporary file whose name goes to outBuf; false leaves no file.
bool decodeInto(const KeelanKey& key, FILE* in, char* outBuf) {
    std::string name = tempTemplate();
    const int fd = mkstemp(name.data()); // exclusive: no name-then-open race
    FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0) {
            close(fd);
            unlink(name.c_str());
        }
        return false;
    }
    const bool ok = CDecodeFile(key).decode(in, out);
    if (std::fclose(out) != 0 || !ok) {
        unlink(name.c_str()); // never hand out a partial or garbled file
        return false;
    }
    std::memcpy(outBuf, name.c_str(), name.size() + 1);
    return true;
}

} // namespace

char* DTF(const char* inPath, char* outBuf) {
    if (!outBuf)
        return nullptr;
    outBuf[0] = '\0';
    KeelanKey key;
    if (!inPath || !loadKeelanKey(key))
        return outBuf;
    FILE* in = openInput(inPath);
    if (!in)
        return outBuf;
    {
        std::lock_guard<std::mutex> lock(g_decodeMutex);
        decodeInto(key, in, outBuf);
    }
    std::fclose(in);
    return outBuf;
}
