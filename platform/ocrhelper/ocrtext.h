// Text helpers of the OCR helper program: cleaning a recognised line and writing the JSON
// result file the reader reads ("image_hight", "ocr" with "context" and "position").
#pragma once

#include <string>
#include <vector>

struct OcrLine {
    std::string text; // UTF-8, one recognised text line
    int x = 0, y = 0, w = 0, h = 0; // box in the input image's pixels, y down
};

// Removes blanks that stand between two Chinese characters (Han ideographs, CJK punctuation,
// full-width forms) and trims the line's ends. Other blanks stay.
std::string cleanRecognisedLine(const std::string& utf8);

// The JSON text of the result file.
std::string resultJson(int imageHeight, const std::vector<OcrLine>& lines);
