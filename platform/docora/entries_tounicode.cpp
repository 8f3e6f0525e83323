// Garbled-text repair: 89 (the glyph strips and maps of garbled fonts) and 362 (the map writer).
#include "docora.h"

#include "document.h"
#include "glyphstrips.h"
#include "guard.h"
#include "savetarget.h"
#include "trace.h"
#include "utf.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

using namespace docora;

DOCORA_API int docora_89(const docora_u16* path, int flags, const docora_u16* folder)
{
    Trace t(89);
    t.str16(path).num(flags).str16(folder);
    std::vector<std::string> written;
    const int result = guarded(89, kDocoraGlyphsNotWritten, [&] {
        if (!path || !folder || !*path || !*folder)
            return kDocoraGlyphsBadArguments;
        std::shared_ptr<Document> doc;
        try {
            doc = Document::open(utf16ToUtf8(path));
        } catch (const OpenFailure&) {
            return kDocoraGlyphsNoDocument;
        }
        int result = 0;
        {
            const std::vector<GarbledFont> fonts = findGarbledFonts(*doc, flags & 16);
            if (!fonts.empty()) {
                const std::string target = utf16ToUtf8(folder);
                std::error_code ec;
                std::filesystem::create_directories(std::filesystem::u8path(target), ec);
                for (size_t i = 0; i < fonts.size(); ++i)
                    writeGlyphStrips(*doc, fonts[i], int(i + 1), target, written);
                result = 2;
            }
        }
        doc->close();
        return result;
    });
    // Nothing stays behind a failure: the caller reads the folder only after a 2.
    if (result != 2)
        for (const std::string& file : written)
            std::remove(file.c_str());
    return t.result(result);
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
        // "tounicode <key>", then one "<glyph code> <UTF-16 unit>" pair per line, in hexadecimal;
        // codes beyond the text map to nothing and are left out.
        std::string content = "tounicode " + std::to_string(key) + "\n";
        char line[32];
        for (int i = 0; i < count && i < textLength; ++i) {
            std::snprintf(line, sizeof line, "%x %04x\n", unsigned(codes[i]), unsigned(text[i]));
            content += line;
        }
        // Saved whole by the rules of savetarget.h: an unnamed file put in place, no fixed name
        // that a link could take in advance.
        savetarget::Save save;
        if (!save.open(target) || !save.write(content.data(), content.size()) || !save.commit())
            return 0;
        return 1;
    }));
}
