#include "pictureguard.h"

#include "enginelog.h"
#include "imagewriter.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>

namespace docora {
namespace {

uint32_t be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The image area a SIZ marker at the start of a codestream claims: the reference grid less its
// offsets.
bool sizClaim(const unsigned char* data, size_t size, JpxClaim& claim)
{
    // SOC, SIZ, Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz
    if (size < 24 || data[0] != 0xFF || data[1] != 0x4F || data[2] != 0xFF || data[3] != 0x51)
        return false;
    const uint32_t x = be32(data + 8), y = be32(data + 12), x0 = be32(data + 16), y0 = be32(data + 20);
    claim.width = std::max<uint64_t>(claim.width, x > x0 ? x - x0 : 0);
    claim.height = std::max<uint64_t>(claim.height, y > y0 ? y - y0 : 0);
    claim.codestream = true;
    return true;
}

// A jp2 file's boxes, from the signature on: the header box's 'ihdr' (height, then width) and
// the codestream box's SIZ. A box's length of 0 runs to the end of the data, 1 has the length
// in the eight bytes after its type. Every box is looked at, however many stand before the
// codestream: 300 empty padding boxes once hid a picture's size, and the decoder decoded it.
// Each box moves on by at least its header, so the walk is as long as the data.
void boxClaims(const unsigned char* data, size_t size, JpxClaim& claim, int depth = 0)
{
    size_t at = 0;
    while (at + 8 <= size) {
        uint64_t length = be32(data + at);
        size_t header = 8;
        if (length == 1) {
            if (at + 16 > size)
                return;
            length = uint64_t(be32(data + at + 8)) << 32 | be32(data + at + 12);
            header = 16;
        } else if (length == 0) {
            length = size - at;
        }
        if (length < header)
            return;
        const size_t end = length > size - at ? size : at + size_t(length);
        const unsigned char* type = data + at + 4;
        const unsigned char* body = data + at + header;
        const size_t bodySize = end - (at + header);
        if (std::memcmp(type, "jp2h", 4) == 0 && depth == 0) {
            boxClaims(body, bodySize, claim, depth + 1);
        } else if (std::memcmp(type, "ihdr", 4) == 0 && bodySize >= 8) {
            claim.height = std::max<uint64_t>(claim.height, be32(body));
            claim.width = std::max<uint64_t>(claim.width, be32(body + 4));
        } else if (std::memcmp(type, "jp2c", 4) == 0) {
            sizClaim(body, bodySize, claim);
        }
        at = end;
    }
}

fz_pixmap* nothingDrawn(fz_context* ctx, fz_image*, fz_irect*, int, int, int* l2factor)
{
    if (l2factor)
        *l2factor = 0;
    fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_gray(ctx), 1, 1, nullptr, 1);
    fz_clear_pixmap(ctx, pix); // transparent
    return pix;
}

size_t standInSize(fz_context*, fz_image*) { return sizeof(fz_image); }

void dropNothing(fz_context*, fz_image*) {} // the stand-in holds nothing of its own

// The stand-in for the picture of dict, kept in MuPDF's store in its place so that a page
// drawing it again and again asks once.
fz_image* leftOut(fz_context* ctx, pdf_obj* dict, int width, int height, const char* why)
{
    logLine(3, "picture object %d (%d x %d) left out: %s", pdf_to_num(ctx, dict), width, height, why);
    fz_image* image = fz_new_image_of_size(ctx, width > 0 ? width : 1, height > 0 ? height : 1, 8,
                                           fz_device_gray(ctx), 96, 96, 0, 0, nullptr, nullptr,
                                           nullptr, sizeof(fz_image), nothingDrawn, standInSize,
                                           dropNothing);
    pdf_store_item(ctx, dict, image, sizeof(fz_image));
    return image;
}

} // namespace

JpxClaim jpxClaimedSize(const unsigned char* data, size_t size)
{
    JpxClaim claim;
    if (!sizClaim(data, size, claim))
        boxClaims(data, size, claim);
    return claim;
}

bool isLeftOutPicture(const fz_image* image)
{
    return image && image->get_pixmap == nothingDrawn;
}

} // namespace docora

extern "C" {

fz_image* __real_pdf_load_image(fz_context* ctx, pdf_document* doc, pdf_obj* dict);
fz_pixmap* __real_fz_load_jpx(fz_context* ctx, const unsigned char* data, size_t size,
                              fz_colorspace* cs);

fz_image* __wrap_pdf_load_image(fz_context* ctx, pdf_document* doc, pdf_obj* dict)
{
    using namespace docora;
    if (fz_image* kept = static_cast<fz_image*>(pdf_find_item(ctx, fz_drop_image_imp, dict)))
        return kept;
    const int width = pdf_to_int(ctx, pdf_dict_geta(ctx, dict, PDF_NAME(Width), PDF_NAME(W)));
    const int height = pdf_to_int(ctx, pdf_dict_geta(ctx, dict, PDF_NAME(Height), PDF_NAME(H)));
    if (pdf_is_jpx_image(ctx, dict) &&
        uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) > kMaxHeldPixels)
        return leftOut(ctx, dict, width, height, "too large to decode");
    fz_image* image = nullptr;
    fz_var(image);
    fz_try(ctx)
        image = __real_pdf_load_image(ctx, doc, dict);
    fz_catch(ctx)
    {
        const int code = fz_caught(ctx);
        if (code == FZ_ERROR_ABORT || code == FZ_ERROR_TRYLATER)
            fz_rethrow(ctx);
        image = leftOut(ctx, dict, width, height, fz_caught_message(ctx));
    }
    return image;
}

fz_pixmap* __wrap_fz_load_jpx(fz_context* ctx, const unsigned char* data, size_t size,
                              fz_colorspace* cs)
{
    const docora::JpxClaim claim = docora::jpxClaimedSize(data, size);
    // A picture whose codestream does not tell its size before it is decoded could be of any
    // size once decoded (the jp2 header's alone may lie): it is refused as one too large.
    if (!claim.codestream || claim.width == 0 || claim.height == 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "JPEG 2000 picture of unknown size: not decoded");
    if (claim.width * claim.height > docora::kMaxHeldPixels) // sides below 2^32: no overflow
        fz_throw(ctx, FZ_ERROR_GENERIC, "JPEG 2000 picture too large to decode: %llu x %llu",
                 static_cast<unsigned long long>(claim.width),
                 static_cast<unsigned long long>(claim.height));
    return __real_fz_load_jpx(ctx, data, size, cs);
}

// MuPDF decodes an inline picture whole as the content loads it, only to learn where its data
// ends in the content (the compressed bytes are kept, the pixels dropped, the picture decoded
// again when it is drawn or saved). Here the same streams are read exactly as that decode reads
// them, as far and in the same steps, so the content goes on at the same place, but nothing is
// held: a picture claiming a gigabyte of pixels no longer costs one on every reading of its page.
void __wrap_pdf_load_compressed_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* dict,
                                             int length, fz_stream* file, int indexed,
                                             fz_compressed_image* compressed)
{
    fz_image* image = reinterpret_cast<fz_image*>(compressed); // its first member
    fz_stream* in = nullptr;
    fz_stream* leech = nullptr;
    fz_stream* decomp = nullptr;
    fz_stream* unpacked = nullptr;
    fz_compressed_buffer* kept = fz_malloc_struct(ctx, fz_compressed_buffer);
    fz_var(in);
    fz_var(leech);
    fz_var(decomp);
    fz_var(unpacked);
    fz_try(ctx)
    {
        kept->buffer = fz_new_buffer(ctx, 1024);
        in = pdf_open_inline_stream(ctx, doc, dict, length, file, &kept->params);
        leech = fz_open_leecher(ctx, in, kept->buffer);
        int l2factor = 0;
        decomp = fz_open_image_decomp_stream(ctx, leech, &kept->params, &l2factor);
        fz_stream* read = decomp;
        if (image->bpc != 8 || image->use_colorkey)
            read = unpacked = fz_unpack_stream(ctx, decomp, image->bpc, image->w, image->h,
                                               image->n, indexed, image->use_colorkey, 0);
        // The pixels the decode asks for: a row of every component and an alpha where the
        // picture has no colour space or a colour key, as the decode's pixmap holds.
        const int alpha = image->colorspace == nullptr || image->use_colorkey ? 1 : 0;
        const size_t want = size_t(image->w) * size_t(fz_colorspace_n(ctx, image->colorspace) + alpha) *
                            size_t(image->h);
        size_t left = want;
        while (left > 0) { // fz_read's steps, without a place to copy to
            size_t n = fz_available(ctx, read, left);
            if (n == 0)
                break;
            n = std::min(n, left);
            read->rp += n;
            left -= n;
        }
        if (left > 0)
            fz_warn(ctx, "padding truncated image");
        fz_set_compressed_image_buffer(ctx, compressed, kept);
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, unpacked);
        fz_drop_stream(ctx, decomp);
        fz_drop_stream(ctx, leech);
        fz_drop_stream(ctx, in);
    }
    fz_catch(ctx)
    {
        fz_drop_compressed_buffer(ctx, kept);
        fz_rethrow(ctx);
    }
}

} // extern "C"
