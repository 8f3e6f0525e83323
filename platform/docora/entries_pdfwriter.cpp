// Entries: the searchable-PDF writer (107-110, 113-115).
#include "docora.h"

#include "guard.h"
#include "pdfwriter.h"
#include "trace.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <ostream>

using namespace docora;

// Writes a PDF piece by piece into a stream supplied by the caller. 107 creates the writer, 109
// adds a page, 114 and 115 put text and JPEG images on it, 110 ends the page and 108 finishes the
// file. The records carry their own size, and one that differs from this build's layout is ignored
// before its other fields are used.
DOCORA_API void* docora_107(const DocoraPdfWriterOpen* rec)
{
    Trace t(107);
    t.bytes(rec, rec ? sizeof(DocoraPdfWriterOpen) : 0);
    return t.result(guarded(107, static_cast<void*>(nullptr), [&]() -> void* {
        if (!rec || rec->size != sizeof(DocoraPdfWriterOpen) || !rec->stream)
            return nullptr;
        // A cast from void* does no base adjustment, so the caller must pass the address of the
        // std::ostream itself, not of a derived object whose base may lie elsewhere.
        return createPdfWriter(static_cast<std::ostream*>(rec->stream));
    }));
}

DOCORA_API int docora_108(void* writer)
{
    Trace t(108);
    t.ptr(writer);
    return t.result(guarded(108, 0, [&] { return finishPdfWriter(writer) ? 1 : 0; }));
}

DOCORA_API void* docora_109(void* writer)
{
    Trace t(109);
    t.ptr(writer);
    return t.result(guarded(109, static_cast<void*>(nullptr), [&] { return addPdfPage(writer); }));
}

DOCORA_API void docora_110(void* writer, void* page)
{
    Trace t(110);
    t.ptr(writer).ptr(page);
    guardedVoid(110, [&] { endPdfPage(writer, page); });
}

DOCORA_API void docora_113(void* writer, void* page, const double rect[4], int zero)
{
    Trace t(113);
    t.ptr(writer).ptr(page).bytes(rect, rect ? 4 * sizeof(double) : 0).num(zero);
    if (!rect)
        return;
    // Only the last two numbers are passed on, and to the writer, not the page; page itself is
    // just traced.
    guardedVoid(113, [&] { setPdfPendingSize(writer, rect[2], rect[3]); });
}

// op decides what the variable arguments are: 9 means six doubles, 6 a font record pointer, 13 a
// text run pointer. The caller must pass exactly those types, as reading an argument as another
// type is undefined. Any other op reads nothing.
DOCORA_API void docora_114(void* writer, void* page, int op, ...)
{
    Trace t(114);
    t.ptr(writer).ptr(page).num(op);
    va_list args;
    va_start(args, op);
    if (op == 9) {
        double m[6];
        for (double& v : m) {
            // An integer passed here would be misread; a float is fine, as it is promoted to
            // double.
            v = va_arg(args, double);
            t.real(v);
        }
        guardedVoid(114, [&] { setPdfTextMatrix(writer, page, m); });
    } else if (op == 6) {
        const auto* font = va_arg(args, const DocoraPdfFontRec*);
        t.bytes(font, font ? sizeof(DocoraPdfFontRec) : 0);
        if (font && font->size == sizeof(DocoraPdfFontRec))
            guardedVoid(114, [&] { setPdfFontSize(writer, page, font->fontSize); });
    } else if (op == 13) {
        const auto* run = va_arg(args, const DocoraPdfTextRunRec*);
        t.bytes(run, run ? sizeof(DocoraPdfTextRunRec) : 0);
        if (run && run->size == sizeof(DocoraPdfTextRunRec)) {
            t.str16(run->text);
            guardedVoid(114, [&] {
                drawPdfTextRun(writer, page, run->x, run->y, run->text, int(run->length),
                               run->spacing, run->width);
            });
        }
    }
    // No branch returns early, so each of them reaches this; a new one must do the same.
    va_end(args);
}

DOCORA_API void docora_115(void* writer, void* page, int op, const DocoraPdfImageRec* rec)
{
    Trace t(115);
    t.ptr(writer).ptr(page).num(op).bytes(rec, rec ? sizeof(DocoraPdfImageRec) : 0);
    if (op != 36 || !rec || rec->size != sizeof(DocoraPdfImageRec))
        return;
    // The record is packed: its doubles are copied out rather than read through a misaligned
    // pointer.
    double dest[4];
    std::memcpy(dest, reinterpret_cast<const char*>(rec) + offsetof(DocoraPdfImageRec, dest),
                sizeof dest);
    guardedVoid(115, [&] { drawPdfJpeg(writer, page, rec->jpeg, rec->jpegLength, dest); });
}
