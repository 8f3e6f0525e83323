// Garbled-text repair: 89 (the glyph strips and maps of garbled fonts) and 362 (the map writer).
#include "docora.h"

#include "guard.h"
#include "trace.h"
#include "utf.h"

#include <cstdio>
#include <string>

using namespace docora;

DOCORA_API int docora_89(const docora_u16* path, int flags, const docora_u16* folder)
{
    Trace t(89);
    t.str16(path).num(flags).str16(folder);
    // The glyph strips need a renderer of single glyphs of a document's embedded fonts, which this
    // engine does not have yet: nothing is written and the caller gets the reason.
    return t.result(guarded(89, -1, [&] {
        if (!path || !folder || !*path || !*folder)
            return -1;
        return kDocoraNoGlyphRenderer;
    }));
}

DOCORA_API int docora_362(int key, const int* codes, int count, const docora_u16* text,
                          int textLength, const docora_u16* outPath)
{
    Trace t(362);
    t.num(key).num(count).num(textLength).str16(outPath);
    return t.result(guarded(362, 0, [&] {
        if (!outPath || !*outPath || count < 0 || textLength < 0 || (count && !codes) ||
            (textLength && !text))
            return 0;
        const std::string target = utf16ToUtf8(outPath);
        const std::string temporary = target + ".part";
        FILE* f = std::fopen(temporary.c_str(), "wb");
        if (!f)
            return 0;
        // "tounicode <key>", then one "<glyph code> <UTF-16 unit>" pair per line, in hexadecimal;
        // codes beyond the text map to nothing and are left out.
        bool ok = std::fprintf(f, "tounicode %d\n", key) > 0;
        for (int i = 0; ok && i < count && i < textLength; ++i)
            ok = std::fprintf(f, "%x %04x\n", unsigned(codes[i]), unsigned(text[i])) > 0;
        ok = std::fclose(f) == 0 && ok;
        if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
            std::remove(temporary.c_str());
            return 0;
        }
        return 1;
    }));
}
