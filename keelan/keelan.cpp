#include "keelan.h"

#include "decodefile.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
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

bool decodeInto(const char* inPath, char* outBuf) {
    KeelanKey key;
    if (!inPath || !loadKeelanKey(key))
        return false;
    FILE* in = std::fopen(inPath, "rb");
    if (!in)
        return false;
    std::string name = tempTemplate();
    const int fd = mkstemp(name.data()); // exclusive: no name-then-open race
    FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0) {
            close(fd);
            unlink(name.c_str());
        }
        std::fclose(in);
        return false;
    }
    const bool ok = CDecodeFile(key).decode(in, out);
    std::fclose(in);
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
    std::lock_guard<std::mutex> lock(g_decodeMutex);
    outBuf[0] = '\0';
    decodeInto(inPath, outBuf);
    return outBuf;
}
