// Entries: open contexts, opening and closing documents, document type and options.
#include "docora.h"

#include "filekind.h"
#include "guard.h"
#include "opencontext.h"
#include "registry.h"
#include "renderqueue.h"
#include "trace.h"
#include "utf.h"

using namespace docora;

namespace {

// Opens files as registered documents and closes them again. 274 takes a UTF-16 path and may
// report into an OpenContext; 4 takes a narrow path and has none, so its caller sees only null.
// The context is made by 6, filled here on failure, read by 1 and 291, and freed by 8. Both
// closing entries, 7 and 136, go through closeDocument.
void* openDocument(const std::string& path, OpenContext* ctx, int fd = -1)
{
    try {
        return registerDocument(Document::open(path, fd));
    } catch (const OpenFailure& e) {
        logLine(3, "open %s failed (%d): %s", path.c_str(), e.code, e.what());
        if (ctx) {
            ctx->code = e.code;
            ctx->text = e.what();
        }
    }
    return nullptr;
}

// Unregisters first, so no new call can find the handle, then cancels its queued renders, and
// closes last. The local shared_ptr keeps the object alive throughout. A second close of the same
// handle finds nothing and returns.
void closeDocument(void* handle)
{
    std::shared_ptr<Document> doc = unregisterDocument(handle);
    if (!doc)
        return;
    RenderQueue::instance().cancel(handle);
    doc->close();
}

} // namespace

DOCORA_API void* docora_6(void)
{
    Trace t(6);
    return t.result(guarded(6, static_cast<void*>(nullptr), [] { return static_cast<void*>(new OpenContext); }));
}

DOCORA_API void docora_8(void* ctx)
{
    Trace t(8);
    t.ptr(ctx);
    delete static_cast<OpenContext*>(ctx);
}

DOCORA_API int docora_1(void* ctx)
{
    Trace t(1);
    t.ptr(ctx);
    return t.result(ctx ? static_cast<OpenContext*>(ctx)->code : 0);
}

DOCORA_API const char* docora_291(void* ctx)
{
    Trace t(291);
    t.ptr(ctx);
    auto* c = static_cast<OpenContext*>(ctx);
    // The text belongs to the context: it is valid until 8 frees the context or 274 resets it.
    // Without a failure code the result is null.
    const char* text = c && c->code ? c->text.c_str() : nullptr;
    t.result(static_cast<const void*>(text));
    return text;
}

DOCORA_API void* docora_274(const docora_u16* path, DocoraOpenBlock* blk)
{
    Trace t(274);
    t.str16(path).bytes(blk, sizeof(DocoraOpenBlock));
    return t.result(guarded(274, static_cast<void*>(nullptr), [&]() -> void* {
        auto* ctx = blk ? static_cast<OpenContext*>(blk->context) : nullptr;
        if (ctx)
            *ctx = OpenContext();
        if (!path || !*path) {
            if (ctx)
                *ctx = OpenContext{1, "no path"};
            return nullptr;
        }
        // The descriptor counts only when fromFd is exactly 1; otherwise -1 goes down in its
        // place.
        return openDocument(utf16ToUtf8(path), ctx, blk && blk->fromFd == 1 ? blk->fd : -1);
    }));
}

DOCORA_API void* docora_4(const char* path)
{
    Trace t(4);
    t.str(path);
    return t.result(guarded(4, static_cast<void*>(nullptr), [&]() -> void* {
        return path && *path ? openDocument(narrowPathToUtf8(path), nullptr) : nullptr;
    }));
}

DOCORA_API void docora_7(void* doc)
{
    Trace t(7);
    t.ptr(doc);
    guardedVoid(7, [&] { closeDocument(doc); });
}

DOCORA_API void docora_136(void* doc, int zero)
{
    Trace t(136);
    t.ptr(doc).num(zero);
    guardedVoid(136, [&] { closeDocument(doc); });
}

DOCORA_API int docora_122(const docora_u16* path)
{
    Trace t(122);
    t.str16(path);
    return t.result(guarded(122, 0, [&] { return path ? documentType(utf16ToUtf8(path)) : 0; }));
}

DOCORA_API int docora_361(void* doc, const char* name, const docora_u16* value)
{
    Trace t(361);
    t.ptr(doc).str(name).str16(value);
    // The folder's repair maps replace what the document's text gives from now on; no folder, an
    // empty one or maps of fonts the document lacks leave the text as it was.
    guardedVoid(361, [&] {
        // Looked up before the name is checked, so the handle must be valid even for an option
        // that is then ignored.
        auto document = requireDocument(doc);
        if (name && std::string(name) == "toUnicodeDir")
            document->setGlyphMaps(loadGlyphMaps(value ? utf16ToUtf8(value) : std::string()));
    });
    // The result is 0 in every case and does not tell whether the option took effect.
    return t.result(0);
}
