// Recognition of one picture file with Tesseract (languages "chi_sim+eng", language data at
// Tesseract's default place), page segmentation and languages as Tesseract's own program uses
// them. Small text is enlarged before recognition so pictures at screen resolution read well;
// boxes are reported in the input picture's pixels.
#pragma once

#include "ocrtext.h"

#include <string>
#include <vector>

struct OcrOutcome {
    bool ok = false;
    std::string error;    // UTF-8, set when ok is false
    int imageHeight = 0;  // of the input picture
    std::vector<OcrLine> lines; // text lines in reading order, empty ones left out
};

// Reads the picture (PNG, JPEG, BMP; anything Leptonica reads) and recognises its text lines.
// Diagnostics of the libraries go wherever standard error points; callers silence it.
OcrOutcome recognizeImageFile(const std::string& path);

// Factor by which a grey picture is enlarged before recognition: 1 unless its text is small
// (the tall ones among its dark connected components under 12 pixels), then enough to bring
// them to about 30 pixels, at most 3; 1 when the picture holds too few components to judge
// (a blank picture).
double textEnlargement(int width, int height, const std::vector<int>& componentHeights);
