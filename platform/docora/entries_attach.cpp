// Entries: attachments (268, 279) and the embedded note XML (24, 25).
#include "docora.h"

#include "embeddedfiles.h"
#include "guard.h"
#include "registry.h"
#include "trace.h"
#include "utf.h"

#include <algorithm>
#include <cstring>

using namespace docora;

namespace {

// The index arrives by value because the caller reads it from the very record that is cleared
// here.
void fillAttachRecord(DocoraAttachRec* rec, const Document::Access& access, int index)
{
    std::vector<EmbeddedFile> files = listEmbeddedFiles(access);
    if (index < 0 || index >= int(files.size()))
        throw std::out_of_range("no such attachment");
    const EmbeddedFile& f = files[index];
    long long size = f.size;
    // A file that does not state its size is loaded to measure it. The temporary buffer lives
    // until the end of this statement, long enough for the call.
    if (size < 0)
        size = (long long)fz_buffer_storage(mu(), loadEmbeddedFile(access, index).get(), nullptr);
    // Cleared after the lookup and the load, so a bad index or a failed load leaves the caller's
    // record untouched.
    std::memset(rec, 0, sizeof *rec);
    rec->indexOrSize = uint32_t(size);
    rec->flags = f.unlisted ? 1 : 0;
    rec->time = uint32_t(f.time);
    copyToField(rec->name, 128, utf8ToUtf16(f.name));
    copyToField(rec->path, 260, utf8ToUtf16(f.storedPath));
}

// The note XML stored in the document, empty when it has none.
std::string noteXml(void* handle)
{
    // Declared before the access, so the lock is released before this reference to the document,
    // and with it perhaps the mutex, goes.
    std::shared_ptr<Document> doc = requireDocument(handle);
    Document::Access access(*doc);
    int index = noteFileIndex(listEmbeddedFiles(access));
    if (index < 0)
        return {};
    BufferPtr buf = loadEmbeddedFile(access, index);
    unsigned char* data = nullptr;
    size_t size = fz_buffer_storage(mu(), buf.get(), &data);
    return std::string(reinterpret_cast<char*>(data), size);
}

} // namespace

// With op 7 returns the number of attachments; with op 8 fills rec for the index given in
// indexOrSize, which holds the file's size afterwards.
DOCORA_API int docora_268(void* doc, int op, DocoraAttachRec* rec, int size)
{
    Trace t(268);
    t.ptr(doc).num(op).bytes(rec, op == 8 && rec ? sizeof(DocoraAttachRec) : 0).num(size);
    int result = guarded(268, 0, [&] {
        std::shared_ptr<Document> d = requireDocument(doc);
        Document::Access access(*d);
        if (op == 7)
            return int(listEmbeddedFiles(access).size());
        if (op != 8 || !rec || size < int(sizeof(DocoraAttachRec)))
            return 0;
        fillAttachRecord(rec, access, int(rec->indexOrSize));
        return 1;
    });
    return t.result(result, op == 8 && result ? rec : nullptr, sizeof(DocoraAttachRec));
}

DOCORA_API int docora_279(void* doc, int index, void* sink, DocoraWriteCallback write)
{
    Trace t(279);
    t.ptr(doc).num(index).ptr(sink).ptr(reinterpret_cast<const void*>(write));
    return t.result(guarded(279, 0, [&] {
        if (!write)
            return 0;
        // The contents are copied out so that the document's lock ends with the block below. Its
        // mutex is not recursive, so a sink that used the same document under the lock would hang.
        std::string bytes;
        {
            std::shared_ptr<Document> d = requireDocument(doc);
            Document::Access access(*d);
            BufferPtr buf = loadEmbeddedFile(access, index);
            unsigned char* data = nullptr;
            size_t size = fz_buffer_storage(mu(), buf.get(), &data);
            bytes.assign(reinterpret_cast<char*>(data), size);
        }
        // The caller's sink runs without the document lock.
        constexpr size_t kChunk = 64 * 1024;
        // 150000 bytes go out as 65536, 65536 and 18928. An empty file makes no call to the sink
        // and still succeeds.
        for (size_t at = 0; at < bytes.size(); at += kChunk) {
            int n = int(std::min(kChunk, bytes.size() - at));
            // A sink that takes fewer bytes than offered ends the transfer with 0; the pieces it
            // already took are not undone.
            if (write(sink, bytes.data() + at, n) != n)
                return 0;
        }
        return 1;
    }));
}

// Counts the bytes without a terminator, so a buffer for entry 25 needs one more. 0 also stands
// for a document without a note store.
DOCORA_API int docora_24(void* doc)
{
    Trace t(24);
    t.ptr(doc);
    return t.result(guarded(24, 0, [&] { return int(noteXml(doc).size()); }));
}

DOCORA_API int docora_25(void* doc, char* buf, int size)
{
    Trace t(25);
    t.ptr(doc).ptr(buf).num(size);
    return t.result(guarded(25, 0, [&] {
        if (!buf || size <= 0)
            return 0;
        std::string xml = noteXml(doc);
        // One byte is kept for the terminator: a 25-byte note read into a buffer of 10 gives 9
        // bytes and returns 9.
        int n = int(std::min<size_t>(xml.size(), size_t(size - 1)));
        std::memcpy(buf, xml.data(), size_t(n));
        buf[n] = '\0';
        return n;
    }));
}
