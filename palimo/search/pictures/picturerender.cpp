/*
 * Opens documents through the engine, reads page sizes, saves embedded pictures and cuts pictures
 * out of rendered pages. Functions that open a handle themselves close it before returning, while
 * renderPicture borrows its caller's.
 */
#include "search/pictures/picturerender.h"

#include "docora.h"
#include "search/pictures/picturegeometry.h"

#include <cstring>
#include <string>

void* openPictureDocument(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    DocoraOpenBlock block;
    // Fields not set below reach the engine as zero.
    std::memset(&block, 0, sizeof block);
    block.size = sizeof block;
    block.flags = 1;
    const std::u16string path16 = path.toStdU16String();
    return docora_274(path16.c_str(), &block);
}

QSize firstPageSize(const QString& documentPath) {
    void* document = openPictureDocument(documentPath);
    if (!document)
        return QSize(0, 0);
    // Stays 0 × 0 if the engine writes no size.
    int wh[2] = {0, 0};
    docora_36(document, 1, wh, 0);
    docora_7(document);
    return QSize(wh[0], wh[1]);
}

bool saveEmbeddedPicture(const QString& documentPath, int page, int index, int rotation,
                         const QString& target) {
    // Also turns away the page 0 and index -1 that the reader passes when there is no embedded
    // picture.
    if (page < 1 || index < 0 || target.isEmpty())
        return false;
    void* document = openPictureDocument(documentPath);
    if (!document)
        return false;
    // Held in a variable because the request keeps only a pointer into it.
    const QByteArray path = target.toUtf8();
    const DocoraImageSaveReq request{page, index, 1, rotation, path.constData()};
    const bool written = docora_60(document, &request) == 1;
    docora_7(document);
    return written;
}

QImage renderPicture(void* document, const PictureInfo& picture, float scale, int dpi) {
    if (!document)
        return QImage();
    int width = 0, height = 0, stride = 0;
    unsigned char* pixels =
        docora_360(document, picture.page, scale, dpi, 200, &width, &height, &stride);
    if (!pixels)
        return QImage();
    // The engine's own row length; rows of RGB are padded to whole words.
    const int rowBytes = stride > 0 ? stride : (width * 3 + 3) & ~3;
    // The QImage merely wraps the engine's buffer, so the deep copy must come before docora_365
    // frees it.
    const QImage page = QImage(pixels, width, height, rowBytes, QImage::Format_RGB888).copy();
    docora_365(0, pixels);
    int wh[2] = {0, 0};
    docora_36(document, picture.page, wh, 0);
    const QRect cut = pictureCutRect(page.size(), QSize(wh[0], wh[1]), picture.left, picture.top,
                                     picture.right, picture.bottom);
    if (cut.isEmpty())
        return QImage();
    return page.copy(cut);
}
