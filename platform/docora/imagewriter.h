// Writes an image of a page to a file (entry 60), by the target's extension: .bmp (24-bit
// BMP), .jpg/.jpeg (JPEG, the image's own stream when it is one), .png; any other name gets the
// image's own JPEG stream when it is one, else PNG. Writes exactly path, which appears only
// once the file is whole. Throws on failure; nothing is left behind.
#pragma once

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>

namespace docora {

// The most pixels a picture may claim to be decoded at all (256 megapixels): decoding reads every
// one of them. The size is the file's claim, which a few kilobytes of data can make
// 65536 x 65536.
constexpr uint64_t kMaxDecodedPixels = uint64_t(256) << 20;

// The most pixels a decoded picture holds (64 megapixels: 192 MB as RGB, which decoding takes
// about twice). A picture that claims more is decoded at a half, a quarter ... of its size on
// each side, as the engine subsamples while it decodes, and written at that size.
constexpr uint64_t kMaxHeldPixels = uint64_t(64) << 20;

// Whether the image's claimed size is within kMaxDecodedPixels (and not empty), and can be
// decoded within kMaxHeldPixels: a kind the engine decodes whole before halving it (JPEG 2000,
// PNG ..., one blended with its mask) only within kMaxHeldPixels itself; an Indexed one is
// decoded here a strip at a time. A picture left out of its page (pictureguard.h) never is.
bool withinDecodeBudget(const fz_image* image);

// rotation (0, 90, 180 or 270, clockwise) turns the written picture so that it stands as it is
// drawn on the page; a turned picture is always re-encoded (JPEG for .jpg/.jpeg and for images
// stored as JPEG, else PNG; BMP for .bmp). Other values write the stored orientation. A picture
// beyond the decoding budget is refused before anything is decoded or written; one decoded
// smaller (kMaxHeldPixels) is re-encoded at that size, a JPEG stream written as it is excepted.
void writeImageFile(fz_image* image, const std::string& path, int rotation = 0);

// Writes an 8-bit RGB pixmap without alpha as a JPEG file at exactly path.
void writeJpegFile(fz_pixmap* rgb, const std::string& path);

} // namespace docora
