// Writes an image of a page to a file (entry 60), by the target's extension: .bmp (24-bit
// BMP), .jpg/.jpeg (JPEG, the image's own stream when it is one), .png; any other name gets the
// image's own JPEG stream when it is one, else PNG. Writes exactly path. Throws on failure and
// removes a partly written file.
#pragma once

#include <mupdf/fitz.h>

#include <string>

namespace docora {

void writeImageFile(fz_image* image, const std::string& path);

} // namespace docora
