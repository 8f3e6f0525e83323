// Writes an image of a page to a file (entry 60), by the target's extension: .bmp (24-bit
// BMP), .jpg/.jpeg (JPEG, the image's own stream when it is one), .png; any other name gets the
// image's own JPEG stream when it is one, else PNG. Writes exactly path. Throws on failure and
// removes a partly written file.
#pragma once

#include <mupdf/fitz.h>

#include <string>

namespace docora {

// rotation (0, 90, 180 or 270, clockwise) turns the written picture so that it stands as it is
// drawn on the page; a turned picture is always re-encoded (JPEG for .jpg/.jpeg and for images
// stored as JPEG, else PNG; BMP for .bmp). Other values write the stored orientation.
void writeImageFile(fz_image* image, const std::string& path, int rotation = 0);

// Writes an 8-bit RGB pixmap without alpha as a JPEG file at exactly path.
void writeJpegFile(fz_pixmap* rgb, const std::string& path);

} // namespace docora
