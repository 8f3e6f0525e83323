#include "imagewriter.h"

#include "muptr.h"
#include "pictureguard.h"
#include "savetarget.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace docora {
namespace {

enum class Format { Bmp, Jpeg, Png, Own };

Format formatFor(const std::string& path)
{
    size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "bmp")
        return Format::Bmp;
    if (ext == "jpg" || ext == "jpeg")
        return Format::Jpeg;
    if (ext == "png")
        return Format::Png;
    return Format::Own;
}

// A file that appears under its name only when it is whole: written unnamed (O_TMPFILE) and
// linked in on commit, or, where the file system cannot, written under a temporary name and
// renamed. A run killed meanwhile leaves no file that a later run would take as written. What
// is at the name decides how it is put there (savetarget.h): a FIFO or device is written into,
// a folder or socket refuses.
class OutFile {
public:
    explicit OutFile(const std::string& path) : m_path(path)
    {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); // read when copied
        if (fd < 0) {
            std::string name = path + ".partial.XXXXXX";
            fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0)
                throw std::runtime_error("cannot create " + path);
            ::fchmod(fd, savetarget::newFileMode(0666));
            m_tempName = name;
        }
        m_f = ::fdopen(fd, "wb");
        if (!m_f) {
            ::close(fd);
            discardTemp();
            throw std::runtime_error("cannot create " + path);
        }
    }
    ~OutFile()
    {
        if (m_f) {
            std::fclose(m_f); // an unnamed file vanishes with it
            discardTemp();
        }
    }
    FILE* get() const { return m_f; }
    void write(const void* data, size_t size)
    {
        if (size && std::fwrite(data, 1, size, m_f) != size)
            throw std::runtime_error("cannot write " + m_path);
    }
    void commit()
    {
        bool ok = std::fflush(m_f) == 0 && !std::ferror(m_f);
        if (ok && m_tempName.empty())
            ok = savetarget::placeUnnamed(::fileno(m_f), m_path);
        FILE* f = m_f;
        m_f = nullptr;
        ok = std::fclose(f) == 0 && ok;
        if (ok && !m_tempName.empty())
            ok = savetarget::placeStaged(m_tempName, m_path);
        if (!ok) {
            discardTemp();
            throw std::runtime_error("cannot write " + m_path);
        }
        m_tempName.clear();
    }

private:
    void discardTemp()
    {
        if (!m_tempName.empty())
            std::remove(m_tempName.c_str());
        m_tempName.clear();
    }

    std::string m_path;
    std::string m_tempName; // empty while the file is unnamed
    FILE* m_f = nullptr;
};

// The most halvings of a side the engine's subsampling is asked for (a 64th of each side).
constexpr int kMostHalvings = 6;
// A side must keep this many pixels after its halvings, so that the size asked for (three
// quarters of it, below) picks exactly that many halvings: the engine halves while the result
// stays 2 pixels larger than asked, on sizes it takes as floats.
constexpr int kShortestHalvedSide = 8;

// How many times both sides are halved (0 to kMostHalvings) for the picture to be decoded
// within kMaxHeldPixels; -1 when no number of halvings the engine gives brings it there.
int halvingsFor(const fz_image* image)
{
    for (int k = 0; k <= kMostHalvings; ++k) {
        const uint64_t w = (uint64_t(image->w) + (uint64_t(1) << k) - 1) >> k;
        const uint64_t h = (uint64_t(image->h) + (uint64_t(1) << k) - 1) >> k;
        if (k > 0 && std::min(image->w, image->h) >> k < kShortestHalvedSide)
            return -1;
        if (w * h <= kMaxHeldPixels)
            return k;
    }
    return -1;
}

// How the engine decodes a picture it is asked for smaller: subsampled as it decodes; or whole,
// halved afterwards: the kinds decoded from a file of their own (PNG, JPEG 2000 ...), one
// pre-blended with its mask, and an Indexed one (halving mixes colour indexes, so the engine
// halves its colours). An Indexed picture without a colour key is decoded here in strips.
enum class Decoding { Subsampled, IndexedStrips, Whole };

Decoding decodingOf(fz_image* image)
{
    fz_compressed_buffer* own = muCall([&](fz_context* c) { return fz_compressed_image_buffer(c, image); });
    if (!own)
        return Decoding::Whole;
    switch (own->params.type) {
    case FZ_IMAGE_PNG:
    case FZ_IMAGE_GIF:
    case FZ_IMAGE_BMP:
    case FZ_IMAGE_TIFF:
    case FZ_IMAGE_PNM:
    case FZ_IMAGE_JXR:
    case FZ_IMAGE_JPX:
        return Decoding::Whole;
    default:
        break;
    }
    if (image->use_colorkey && image->mask)
        return Decoding::Whole;
    if (image->colorspace && fz_colorspace_is_indexed(mu(), image->colorspace))
        return image->use_colorkey ? Decoding::Whole : Decoding::IndexedStrips;
    return Decoding::Subsampled;
}

} // namespace
} // namespace docora

// The engine's own steps for Indexed pictures, exported by it but not in its installed headers.
extern "C" {
void fz_decode_indexed_tile(fz_context* ctx, fz_pixmap* pix, const float* decode, int maxval);
void fz_subsample_pixmap(fz_context* ctx, fz_pixmap* tile, int factor);
}

namespace docora {
namespace {

// An Indexed picture decoded 2^halvings rows at a time: each strip's indexes turned into their
// colours and halved as the engine halves the whole picture (the same pixels), so that only the
// halved picture and one strip are held. Once the data runs out, the rest is padding, whose
// halved row is made once.
PixmapPtr indexedHalved(fz_image* image, int halvings)
{
    fz_compressed_buffer* own = muCall([&](fz_context* c) { return fz_compressed_image_buffer(c, image); });
    const int strip = 1 << halvings;
    int native = 0; // no subsampling by the decoder: the stream gives every index
    StreamPtr source(muCall([&](fz_context* c) { return fz_open_image_decomp_stream_from_buffer(c, own, &native); }));
    StreamPtr unpacked;
    fz_stream* in = source.get();
    if (image->bpc != 8) {
        unpacked.reset(muCall([&](fz_context* c) {
            return fz_unpack_stream(c, in, image->bpc, image->w, image->h, 1, 1, 0, 0);
        }));
        in = unpacked.get();
    }
    const int outW = (image->w + strip - 1) >> halvings;
    const int outH = (image->h + strip - 1) >> halvings;
    PixmapPtr out;
    PixmapPtr indexes;
    bool ended = false;
    std::vector<unsigned char> paddingRow;
    for (int y = 0, row = 0; y < image->h; y += strip, ++row) {
        const int rows = std::min(strip, image->h - y);
        if (ended && rows == strip && !paddingRow.empty()) {
            std::memcpy(out->samples + size_t(row) * out->stride, paddingRow.data(), paddingRow.size());
            continue;
        }
        if (!indexes || indexes->h != rows)
            indexes.reset(muCall([&](fz_context* c) { return fz_new_pixmap(c, image->colorspace, image->w, rows, nullptr, 0); }));
        const size_t want = size_t(rows) * size_t(indexes->stride);
        const size_t got = ended ? 0 : muCall([&](fz_context* c) { return fz_read(c, in, indexes->samples, want); });
        if (got < want) {
            std::memset(indexes->samples + got, 0, want - got);
            ended = true;
        }
        muCall([&](fz_context* c) { fz_decode_indexed_tile(c, indexes.get(), image->decode, (1 << image->bpc) - 1); });
        PixmapPtr colours(muCall([&](fz_context* c) { return fz_convert_indexed_pixmap_to_base(c, indexes.get()); }));
        muCall([&](fz_context* c) { fz_subsample_pixmap(c, colours.get(), halvings); });
        if (!out)
            out.reset(muCall([&](fz_context* c) {
                return fz_new_pixmap(c, colours->colorspace, outW, outH, nullptr, colours->alpha);
            }));
        const size_t bytes = size_t(colours->w) * size_t(colours->n);
        std::memcpy(out->samples + size_t(row) * out->stride, colours->samples, bytes);
        if (got == 0 && rows == strip)
            paddingRow.assign(colours->samples, colours->samples + bytes);
    }
    return out;
}

// The image decoded, subsampled while it is decoded when its claim is beyond kMaxHeldPixels.
PixmapPtr decodedPixmap(fz_image* image)
{
    const int halvings = halvingsFor(image);
    if (halvings > 0 && decodingOf(image) == Decoding::IndexedStrips)
        return indexedHalved(image, halvings);
    if (halvings <= 0)
        return PixmapPtr(muCall([&](fz_context* c) { return fz_get_pixmap_from_image(c, image, nullptr, nullptr, nullptr, nullptr); }));
    fz_matrix wanted = fz_scale(0.75f * float(image->w >> halvings), 0.75f * float(image->h >> halvings));
    PixmapPtr pix(muCall([&](fz_context* c) { return fz_get_pixmap_from_image(c, image, nullptr, &wanted, nullptr, nullptr); }));
    if (uint64_t(pix->w) * uint64_t(pix->h) > kMaxHeldPixels)
        throw std::runtime_error("picture not decoded smaller: " + std::to_string(pix->w) + " x " + std::to_string(pix->h));
    return pix;
}

// Whether the pixmap is 8-bit RGB without alpha already.
bool isPlainRgb(fz_pixmap* pix)
{
    return pix->n == 3 && !pix->alpha && fz_colorspace_is_rgb(mu(), pix->colorspace);
}

// The image as 8-bit RGB without alpha.
PixmapPtr rgbPixmap(fz_image* image)
{
    PixmapPtr pix = decodedPixmap(image);
    if (isPlainRgb(pix.get()))
        return pix;
    return PixmapPtr(muCall([&](fz_context* c) {
        return fz_convert_pixmap(c, pix.get(), fz_device_rgb(c), nullptr, nullptr, fz_default_color_params, 0);
    }));
}

void putLe(std::vector<unsigned char>& v, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = (value >> (8 * i)) & 0xFF;
}

void writeBmp(fz_pixmap* pix, OutFile& out)
{
    int w = pix->w, h = pix->h;
    size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<unsigned char> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    putLe(header, 2, uint32_t(54 + row * h));
    putLe(header, 10, 54);
    putLe(header, 14, 40);
    putLe(header, 18, uint32_t(w));
    putLe(header, 22, uint32_t(h));
    header[26] = 1;
    header[28] = 24;
    putLe(header, 34, uint32_t(row * h));
    out.write(header.data(), header.size());
    std::vector<unsigned char> line(row, 0);
    for (int y = h - 1; y >= 0; --y) { // bottom-up, BGR
        const unsigned char* s = pix->samples + size_t(y) * pix->stride;
        for (int x = 0; x < w; ++x) {
            line[3 * x] = s[3 * x + 2];
            line[3 * x + 1] = s[3 * x + 1];
            line[3 * x + 2] = s[3 * x];
        }
        out.write(line.data(), row);
    }
}

void jpegError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    throw std::runtime_error(message);
}

void writeJpeg(fz_pixmap* pix, OutFile& out)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = jpegError;
    jpeg_create_compress(&cinfo);
    try {
        jpeg_stdio_dest(&cinfo, out.get());
        cinfo.image_width = JDIMENSION(pix->w);
        cinfo.image_height = JDIMENSION(pix->h);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = pix->samples + size_t(cinfo.next_scanline) * pix->stride;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
}

// The RGB pixmap turned clockwise by a quarter, half or three-quarter turn.
PixmapPtr turned(fz_pixmap* src, int rotation)
{
    const int w = src->w, h = src->h;
    const bool swap = rotation == 90 || rotation == 270;
    PixmapPtr out(muCall([&](fz_context* c) {
        return fz_new_pixmap(c, fz_device_rgb(c), swap ? h : w, swap ? w : h, nullptr, 0);
    }));
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = src->samples + size_t(y) * src->stride;
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            if (rotation == 90) {
                tx = h - 1 - y;
                ty = x;
            } else if (rotation == 180) {
                tx = w - 1 - x;
                ty = h - 1 - y;
            } else if (rotation == 270) {
                tx = y;
                ty = w - 1 - x;
            }
            unsigned char* d = out->samples + size_t(ty) * out->stride + size_t(tx) * 3;
            d[0] = s[3 * x];
            d[1] = s[3 * x + 1];
            d[2] = s[3 * x + 2];
        }
    }
    return out;
}

// The rows of a decoded picture as the PNG file holds them: 8-bit grey when it is DeviceGray
// (which MuPDF makes RGB by repeating each value, so the file's colours are the same), as they
// are when it is RGB, else turned into RGB a band of rows at a time, so that no RGB copy of the
// whole picture is held.
class PngRows {
public:
    explicit PngRows(fz_pixmap* pix) : m_pix(pix)
    {
        m_grey = pix->n == 1 && !pix->alpha && pix->colorspace == fz_device_gray(mu());
        m_direct = m_grey || isPlainRgb(pix);
    }
    bool grey() const { return m_grey; }
    const unsigned char* row(int y)
    {
        if (m_direct)
            return m_pix->samples + size_t(y) * m_pix->stride;
        if (!m_band || y < m_bandY || y >= m_bandY + m_band->h) {
            constexpr int kBandRows = 32;
            m_bandY = y;
            const int rows = std::min(kBandRows, m_pix->h - y);
            PixmapPtr view(muCall([&](fz_context* c) {
                return fz_new_pixmap_with_data(c, m_pix->colorspace, m_pix->w, rows, m_pix->seps, m_pix->alpha,
                                               int(m_pix->stride), m_pix->samples + size_t(y) * m_pix->stride);
            }));
            m_band.reset(muCall([&](fz_context* c) {
                return fz_convert_pixmap(c, view.get(), fz_device_rgb(c), nullptr, nullptr, fz_default_color_params, 0);
            }));
        }
        return m_band->samples + size_t(y - m_bandY) * m_band->stride;
    }

private:
    fz_pixmap* m_pix;
    bool m_grey = false;
    bool m_direct = false;
    PixmapPtr m_band;
    int m_bandY = 0;
};

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void pngError(png_structp png, png_const_charp message)
{
    static_cast<PngWriter*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// libpng's part of the writing; it returns here by longjmp on failure, so nothing in this frame
// needs destroying.
bool writePngRows(PngWriter& w, PngRows& rows, int width, int height, FILE* f)
{
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, f);
    png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), 8,
                 rows.grey() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(w.png, 1);
    png_write_info(w.png, w.info);
    for (int y = 0; y < height; ++y)
        png_write_row(w.png, rows.row(y));
    png_write_end(w.png, w.info);
    return true;
}

// A picture decoded smaller than it claims to be, as PNG: zlib's fastest level, no filtering.
// These pictures are the largest saved (up to kMaxHeldPixels), and MuPDF's writer (zlib's
// default level, each row filtered, an RGB copy of a grey picture) took 1.9 s on one of 8000 x
// 8000 whose decoding took a tenth of that; written so, it takes about 0.15 s.
void writeReducedPng(fz_pixmap* pix, OutFile& out)
{
    PngRows rows(pix);
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, pngError, pngWarning);
    if (w.png)
        w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info)
        throw std::runtime_error("cannot start the PNG writer");
    if (!writePngRows(w, rows, pix->w, pix->h, out.get()))
        throw std::runtime_error("PNG not written: " + w.error);
}

// A decoded picture in the file's format: BMP, JPEG (also for an image stored as JPEG whose
// stream is not written as it is), else PNG: MuPDF's own for a picture at its own size, the
// fast writer for one decoded smaller. BMP and JPEG take it as RGB.
void writeDecoded(fz_pixmap* pix, Format format, bool ownJpeg, bool reduced, OutFile& out)
{
    if (format == Format::Bmp) {
        writeBmp(pix, out);
    } else if (format == Format::Jpeg || (format == Format::Own && ownJpeg)) {
        writeJpeg(pix, out);
    } else if (reduced) {
        writeReducedPng(pix, out);
    } else {
        BufferPtr png(muCall([&](fz_context* c) {
            return fz_new_buffer_from_pixmap_as_png(c, pix, fz_default_color_params);
        }));
        unsigned char* data = nullptr;
        size_t size = fz_buffer_storage(mu(), png.get(), &data);
        out.write(data, size);
    }
}

void writeTurned(fz_image* image, Format format, bool ownJpeg, int rotation, OutFile& out)
{
    writeDecoded(turned(rgbPixmap(image).get(), rotation).get(), format, ownJpeg, halvingsFor(image) > 0, out);
}

} // namespace

bool withinDecodeBudget(const fz_image* image)
{
    if (isLeftOutPicture(image))
        return false;
    if (image->w <= 0 || image->h <= 0 || uint64_t(image->w) * uint64_t(image->h) > kMaxDecodedPixels)
        return false;
    const int halvings = halvingsFor(image);
    return halvings == 0 || (halvings > 0 && decodingOf(const_cast<fz_image*>(image)) != Decoding::Whole);
}

void writeImageFile(fz_image* image, const std::string& path, int rotation)
{
    if (isLeftOutPicture(image))
        throw std::runtime_error("picture left out of its page");
    if (!withinDecodeBudget(image))
        throw std::runtime_error("picture too large to decode: " + std::to_string(image->w) + " x " +
                                 std::to_string(image->h));
    Format format = formatFor(path);
    fz_compressed_buffer* own = muCall([&](fz_context* c) { return fz_compressed_image_buffer(c, image); });
    bool ownJpeg = own && own->params.type == FZ_IMAGE_JPEG;
    OutFile out(path);
    if (rotation == 90 || rotation == 180 || rotation == 270) {
        writeTurned(image, format, ownJpeg, rotation, out);
    } else if ((format == Format::Jpeg || format == Format::Own) && ownJpeg) {
        unsigned char* data = nullptr;
        size_t size = fz_buffer_storage(mu(), own->buffer, &data);
        out.write(data, size);
    } else if ((format == Format::Png || format == Format::Own) && halvingsFor(image) == 0) {
        BufferPtr png(muCall([&](fz_context* c) { return fz_new_buffer_from_image_as_png(c, image, fz_default_color_params); }));
        unsigned char* data = nullptr;
        size_t size = fz_buffer_storage(mu(), png.get(), &data);
        out.write(data, size);
    } else if (format == Format::Png || format == Format::Own) { // decoded smaller
        writeReducedPng(decodedPixmap(image).get(), out);
    } else {
        writeDecoded(rgbPixmap(image).get(), format, ownJpeg, false, out);
    }
    out.commit();
}

void writeJpegFile(fz_pixmap* rgb, const std::string& path)
{
    if (rgb->n != 3 || rgb->alpha)
        throw std::invalid_argument("JPEG needs an RGB picture");
    OutFile out(path);
    writeJpeg(rgb, out);
    out.commit();
}

} // namespace docora
