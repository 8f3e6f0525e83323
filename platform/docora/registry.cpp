#include "registry.h"

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace docora {
namespace {

std::mutex g_mutex;
// Never destroyed: a program may end with documents still open. Dropping them among the static
// destructors would run MuPDF on the exiting thread after its context has gone (thread-local
// objects end before static ones), while render workers may still be drawing them. The system
// takes the memory back at exit.
auto& g_documents = *new std::unordered_map<uintptr_t, std::shared_ptr<Document>>;
// Handles are counter values (aligned like pointers, never dereferenced) that only count up.
uintptr_t g_nextHandle = 0x10000;

} // namespace

void* registerDocument(std::shared_ptr<Document> doc)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    uintptr_t handle = g_nextHandle;
    g_nextHandle += 16;
    g_documents.emplace(handle, std::move(doc));
    return reinterpret_cast<void*>(handle);
}

std::shared_ptr<Document> findDocument(void* handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_documents.find(reinterpret_cast<uintptr_t>(handle));
    return it == g_documents.end() ? nullptr : it->second;
}

std::shared_ptr<Document> unregisterDocument(void* handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_documents.find(reinterpret_cast<uintptr_t>(handle));
    if (it == g_documents.end())
        return nullptr;
    std::shared_ptr<Document> doc = std::move(it->second);
    g_documents.erase(it);
    return doc;
}

std::shared_ptr<Document> requireDocument(void* handle)
{
    std::shared_ptr<Document> doc = findDocument(handle);
    if (!doc)
        throw std::invalid_argument("unknown document handle");
    return doc;
}

} // namespace docora
