#include "pixelpool.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace docora {
namespace {

struct Pool {
    std::mutex mutex;
    std::unordered_map<void*, size_t> lent; // buffer -> its size
    std::vector<std::pair<void*, size_t>> spares; // oldest first
    size_t spareBytes = 0;
};

Pool& pool()
{
    static Pool* p = new Pool; // render workers may outlive static destruction
    return *p;
}

} // namespace

unsigned char* takePixels(size_t bytes)
{
    Pool& p = pool();
    void* buffer = nullptr;
    size_t size = bytes;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        // A spare a little larger serves as well; one far larger would waste its rest.
        for (auto it = p.spares.rbegin(); it != p.spares.rend(); ++it) {
            if (it->second >= bytes && it->second - bytes <= bytes / 4) {
                buffer = it->first;
                size = it->second;
                p.spareBytes -= size;
                p.spares.erase(std::next(it).base());
                break;
            }
        }
    }
    if (!buffer)
        buffer = std::malloc(bytes ? bytes : 1);
    if (!buffer)
        return nullptr;
    try {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.lent.emplace(buffer, size);
    } catch (...) {
        // Not recorded: it leaves the pool for good and 365 frees it with free().
    }
    return static_cast<unsigned char*>(buffer);
}

void givePixels(void* buffer)
{
    if (!buffer)
        return;
    Pool& p = pool();
    std::vector<void*> freed;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        auto it = p.lent.find(buffer);
        if (it == p.lent.end()) {
            freed.push_back(buffer);
        } else {
            const size_t size = it->second;
            p.lent.erase(it);
            if (size > kSpareBytes) {
                freed.push_back(buffer);
            } else {
                try {
                    p.spares.emplace_back(buffer, size);
                    p.spareBytes += size;
                } catch (...) {
                    freed.push_back(buffer);
                }
                while (p.spares.size() > kSpareBuffers || p.spareBytes > kSpareBytes) {
                    freed.push_back(p.spares.front().first);
                    p.spareBytes -= p.spares.front().second;
                    p.spares.erase(p.spares.begin());
                }
            }
        }
    }
    for (void* f : freed)
        std::free(f);
}

void dropSparePixels()
{
    Pool& p = pool();
    std::vector<std::pair<void*, size_t>> spares;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        spares.swap(p.spares);
        p.spareBytes = 0;
    }
    for (auto& s : spares)
        std::free(s.first);
}

} // namespace docora
