// CPDFImage: an image region of a page, with the image's own pixel size and its captions.
#pragma once

#include "model/pdfbase.h"

#include <string>

class CPDFImage : public CPDFBase {
public:
    int32_t imageIndex = 0; // the engine's index of the image
    std::u16string href;
    double pixelWidth = 0.0; // the image's own size, not scaled
    double pixelHeight = 0.0;
    std::u16string title; // caption
    CPDFRect titleRect;
    std::u16string titleEn; // English caption
    CPDFRect titleEnRect;

    CPDFImage(int32_t imageId, double x1, double y1, double x2, double y2, double ownWidth,
              double ownHeight, int32_t index)
        : CPDFBase(imageId, kPDFTypeImage, x1, y1, x2, y2), imageIndex(index),
          pixelWidth(ownWidth), pixelHeight(ownHeight) {}

    // Appends "image" (id, href) with "rect", then "title" and "titleEn" when they have text.
    void OutPutXml(MarkupSink& xml) override;
};
