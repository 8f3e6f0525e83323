// Shadings as pictures of the page, painted only when their pixels are asked for.
//
// MuPDF's structured text keeps a shading as a picture: it paints each placement into a pixmap
// of its own at once and keeps it with the page. One shading clipped to 300 points and placed
// 5,000 times held 1.7 GB, and mode 2 then saved every placement as a file of its own. In front
// of the structured text, a shading goes on as a picture of the same size and place that
// paints itself when its pixels are asked for (a picture file being saved), and every placement
// of one shading at one size and turn is the same picture, painted once. A reader of the page's
// text alone never paints one. The pictures of one shading at all its sizes share one identity
// (shadePictureIdentity), by which the image entries save a shading once.
#pragma once

#include <mupdf/fitz.h>

#include <map>
#include <tuple>

namespace docora {

// The pictures of one document's shadings, by shading, size and turn; owned by the document
// and used under its Access. Never throws but through MuPDF (fz_throw) in pictureOf.
class ShadePictures {
public:
    // Distinct pictures kept at a time; past it the kept ones are let go (placements already
    // read keep theirs), so a page of ever new shadings holds no more than these.
    static constexpr size_t kMaxKept = 4096;

    ShadePictures() = default;
    ~ShadePictures();
    ShadePictures(const ShadePictures&) = delete;
    ShadePictures& operator=(const ShadePictures&) = delete;

    // The picture of shade drawn with ctm inside scissor (device space) as MuPDF's structured
    // text would paint it, and in place where that picture stands; a new reference the caller
    // drops (of no pixels when nothing of it shows). Null when it would be larger than a
    // picture may be decoded (kMaxDecodedPixels): such a shading is left out, where painting it
    // whole once failed the page and took the page's text with it.
    fz_image* pictureOf(fz_context* ctx, fz_shade* shade, fz_matrix ctm, fz_rect scissor,
                        fz_color_params params, fz_matrix* place);
    // Lets every kept picture go.
    void clear();

private:
    // Shading, turn and scale, the clipped box against the shading's origin (whole device
    // pixels) and the colour parameters.
    using Key = std::tuple<const fz_shade*, float, float, float, float, int, int, int, int, int>;
    std::map<Key, fz_image*> m_kept;
};

// What makes pictures one picture to the image entries: the shading of a shading's picture
// (whatever its size or place; one of no pixels excepted), the image itself for any other.
// Never throws.
const void* shadePictureIdentity(const fz_image* image);

// A device in front of target (MuPDF's structured text) that hands on every shading as a
// picture of pictures (ShadePictures::pictureOf) and everything else as it comes.
fz_device* newShadePictureDevice(fz_context* ctx, fz_device* target, ShadePictures* pictures);

} // namespace docora
