// Writes an image of a page to a file (entry 60), by the target's extension: .bmp (24-bit
// BMP), .jpg/.jpeg (JPEG, the image's own stream when it is one), .png; any other name gets the
// image's own JPEG stream when it is one, else PNG. Writes exactly path, which appears only
// once the file is whole. Throws on failure; nothing is left behind.
#pragma once

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>

namespace docora {

// The most pixels a picture may have to be decoded (256 megapixels: 768 MB as RGB). The size is
// the file's claim, which a few kilobytes of data can make 65536 x 65536.
constexpr uint64_t kMaxDecodedPixels = uint64_t(256) << 20;

// Whether the image's claimed size is within kMaxDecodedPixels (and not empty).
bool withinDecodeBudget(const fz_image* image);

// rotation (0, 90, 180 or 270, clockwise) turns the written picture so that it stands as it is
// drawn on the page; a turned picture is always re-encoded (JPEG for .jpg/.jpeg and for images
// stored as JPEG, else PNG; BMP for .bmp). Other values write the stored orientation. A picture
// beyond the decoding budget is refused before anything is decoded or written.
void writeImageFile(fz_image* image, const std::string& path, int rotation = 0);

// Writes an 8-bit RGB pixmap without alpha as a JPEG file at exactly path.
void writeJpegFile(fz_pixmap* rgb, const std::string& path);

} // namespace docora
