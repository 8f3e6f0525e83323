// Entries: writing notes into documents (74) and the byte stream that carries them to 278
// (314-316).
#include "docora.h"

#include "guard.h"
#include "notestore.h"
#include "notestream.h"
#include "trace.h"
#include "utf.h"

#include <mutex>
#include <set>

using namespace docora;

namespace {

// Live streams; a handle that is not here is refused, so a stale one cannot reach freed memory.
std::mutex g_streamsMutex;
std::set<NoteStream*> g_streams;

} // namespace

namespace docora {

// Copies the bytes under the lock, so the caller's string is not affected by a later 315 or 316.
// An unknown handle gives false and leaves the string as it was.
bool noteStreamBytes(void* handle, std::string& bytes)
{
    std::lock_guard<std::mutex> lock(g_streamsMutex);
    auto it = g_streams.find(static_cast<NoteStream*>(handle));
    if (it == g_streams.end())
        return false;
    bytes = (*it)->bytes;
    return true;
}

} // namespace docora

DOCORA_API int docora_74(const char* path, const char* noteXml, int len)
{
    Trace t(74);
    t.str(path).bytes(noteXml, noteXml && len > 0 ? size_t(len) : 0).num(len);
    return t.result(guarded(74, 0, [&] {
        if (!path || !*path || !noteXml || len <= 0)
            return 0;
        const std::string target = narrowPathToUtf8(path);
        PdfDocumentPtr doc = openPdfContent(target);
        // The length is passed on because the XML need not end with a zero byte.
        embedNoteXml(doc.get(), std::string(noteXml, size_t(len)));
        // Written back to the path it was opened from, so the notes are added to the caller's own
        // file.
        savePdfAtomically(doc.get(), target);
        return 1;
    }));
}

DOCORA_API void* docora_314(void)
{
    Trace t(314);
    return t.result(guarded(314, static_cast<void*>(nullptr), []() -> void* {
        auto stream = std::make_unique<NoteStream>();
        std::lock_guard<std::mutex> lock(g_streamsMutex);
        // Registered before release, so a failed insert still frees the stream.
        g_streams.insert(stream.get());
        return stream.release();
    }));
}

// Operation 1 appends bytes and 4 ends the stream; once ended, it refuses both. The lock is held
// for the whole call, so 316 cannot delete the stream in the middle of an append.
DOCORA_API int docora_315(void* stream, int op, const void* bytes, int len)
{
    Trace t(315);
    t.ptr(stream).num(op).bytes(bytes, bytes && len > 0 ? size_t(len) : 0).num(len);
    return t.result(guarded(315, 0, [&] {
        std::lock_guard<std::mutex> lock(g_streamsMutex);
        auto it = g_streams.find(static_cast<NoteStream*>(stream));
        if (it == g_streams.end() || (*it)->finished)
            return 0;
        if (op == 4) {
            (*it)->finished = true;
            return 1;
        }
        // An append of length 0 succeeds even with null bytes.
        if (op != 1 || len < 0 || (len > 0 && !bytes))
            return 0;
        (*it)->bytes.append(static_cast<const char*>(bytes), size_t(len));
        return 1;
    }));
}

DOCORA_API void docora_316(void* stream)
{
    Trace t(316);
    t.ptr(stream);
    guardedVoid(316, [&] {
        std::lock_guard<std::mutex> lock(g_streamsMutex);
        auto it = g_streams.find(static_cast<NoteStream*>(stream));
        if (it == g_streams.end())
            return;
        delete *it;
        // The iterator is still valid here: the set holds only the pointer, and the delete did not
        // touch the set.
        g_streams.erase(it);
    });
}
