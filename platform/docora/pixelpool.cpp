#include "pixelpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace docora {
namespace {

struct Buffer {
    void* data = nullptr;
    size_t size = 0;     // usable bytes
    bool mapped = false; // from mapBuffer(): unmapped, not freed
    size_t present = 0;  // mapped: the bytes from data on made present so far
};

struct Pool {
    std::mutex mutex;
    std::unordered_map<void*, Buffer> lent;
    std::vector<Buffer> spares; // oldest first
    size_t spareBytes = 0;
};

size_t roundUp(size_t n, size_t unit)
{
    return (n + unit - 1) / unit * unit;
}

// Makes the first bytes of a mapped buffer present in one call, not one fault at a time as the
// fill first touches them: a fault costs several microseconds on a virtual machine, where a
// 3.5 MB picture's fill took 12 ms on a fresh mapping and 6 ms on one made present first.
void makePresent(Buffer& b, size_t bytes)
{
    bytes = std::min(roundUp(bytes, size_t(4096)), b.size);
    if (!b.mapped || bytes <= b.present)
        return;
#ifdef MADV_POPULATE_WRITE
    madvise(static_cast<char*>(b.data) + b.present, bytes - b.present, MADV_POPULATE_WRITE); // a hint
#endif
    b.present = bytes;
}

// An anonymous mapping of at least bytes in small pages. Huge pages would fault in a fresh
// picture in a fraction of the time when the kernel has one at hand, but getting one stalls the
// render now and then for 8-17 ms (measured on a virtual machine with the kernel's default
// "madvise" setting), longer than the whole render; in small pages a fresh picture costs 1-2 ms
// every time (more on a virtual machine), and spares make fresh pictures rare.
//
// It is mapped an eighth larger than asked, that part left absent until a picture uses it: a
// document mixing page sizes (A4 and Letter, 3 % apart) or a view a few percent larger then asks
// for a little more than its spares hold, and each such picture took a fresh buffer.
Buffer mapBuffer(size_t bytes)
{
    const size_t size = roundUp(bytes + bytes / 8, size_t(4096));
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return Buffer();
    madvise(data, size, MADV_NOHUGEPAGE); // a hint: failure is harmless
    // Kept out of child processes: a fork (the program starting a helper) marks every page the
    // parent may write as shared, so the next render into a spare took a write fault on each of
    // its pages, as many as a fresh buffer's. A child only runs another program, never a picture.
    madvise(data, size, MADV_DONTFORK);
    return Buffer{data, size, true, 0};
}

Buffer newBuffer(size_t bytes)
{
    if (bytes >= kMapFrom) {
        Buffer b = mapBuffer(bytes);
        if (b.data)
            return b;
    }
    return Buffer{std::malloc(bytes ? bytes : 1), bytes, false};
}

void release(const Buffer& b)
{
    if (b.mapped)
        munmap(b.data, b.size);
    else
        std::free(b.data);
}

Pool& pool()
{
    static Pool* p = new Pool; // render workers may outlive static destruction
    return *p;
}

} // namespace

unsigned char* takePixels(size_t bytes)
{
    Pool& p = pool();
    Buffer buffer;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        // A spare a little larger serves as well; one far larger would waste its rest.
        for (auto it = p.spares.rbegin(); it != p.spares.rend(); ++it) {
            if (it->size >= bytes && it->size - bytes <= bytes / 4) {
                buffer = *it;
                p.spareBytes -= it->size;
                p.spares.erase(std::next(it).base());
                break;
            }
        }
    }
    if (!buffer.data)
        buffer = newBuffer(bytes);
    if (!buffer.data)
        return nullptr;
    makePresent(buffer, bytes);
    try {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.lent.emplace(buffer.data, buffer);
    } catch (...) {
        // Unrecorded, it would leave the pool for good and 365 would free() it: only a malloc'ed
        // buffer may go that way.
        if (buffer.mapped) {
            release(buffer);
            return nullptr;
        }
    }
    return static_cast<unsigned char*>(buffer.data);
}

void givePixels(void* buffer)
{
    if (!buffer)
        return;
    Pool& p = pool();
    std::vector<Buffer> freed;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        auto it = p.lent.find(buffer);
        if (it == p.lent.end()) {
            freed.push_back(Buffer{buffer, 0, false});
        } else {
            const Buffer b = it->second;
            p.lent.erase(it);
            if (b.size > kSpareBytes) {
                freed.push_back(b);
            } else {
                try {
                    p.spares.push_back(b);
                    p.spareBytes += b.size;
                } catch (...) {
                    freed.push_back(b);
                }
                while (p.spares.size() > kSpareBuffers || p.spareBytes > kSpareBytes) {
                    freed.push_back(p.spares.front());
                    p.spareBytes -= p.spares.front().size;
                    p.spares.erase(p.spares.begin());
                }
            }
        }
    }
    for (const Buffer& b : freed)
        release(b);
}

void dropSparePixels()
{
    Pool& p = pool();
    std::vector<Buffer> spares;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        spares.swap(p.spares);
        p.spareBytes = 0;
    }
    for (const Buffer& b : spares)
        release(b);
}

} // namespace docora
