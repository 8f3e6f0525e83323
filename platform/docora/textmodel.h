// The text and images of one page, flattened from MuPDF's structured text into plain values
// (page units, y down) that outlive the MuPDF objects: characters in reading order grouped in
// lines, and the images drawn on the page in drawing order. Selection (13), page text (17),
// raw page records (334) and the image entries (37, 59, 63, 60) read it. Ligature glyphs read
// as their letters, and accents drawn as glyphs of their own as one character with the letter
// they sit on (accentmarks.h).
#pragma once

#include "document.h"
#include "pathcollector.h"

#include <string>
#include <vector>

namespace docora {

struct TextChar {
    char32_t c = 0;
    fz_rect box{};     // page units
    float baseline = 0; // page units
    float size = 0;     // page units
    int font = 0;       // index into TextModel::fonts
    int line = 0;
};

struct TextLine {
    fz_rect box{};
    int first = 0; // index of its first character
    int end = 0;   // one past its last character
    bool horizontal = true; // written left to right along the page's x axis
};

struct PageImage {
    fz_rect box{}; // page units
    int pixelWidth = 0;
    int pixelHeight = 0;
    int bpc = 0;
    int rotation = 0; // 0, 90, 180, 270 from the image matrix
    ImagePtr image;
};

struct TextModel {
    fz_rect page{}; // 0, 0, width, height in page units
    std::vector<TextChar> chars;
    std::vector<TextLine> lines;
    std::vector<PageImage> images;
    // The names of the characters' fonts, each once ("" for a character without a font): equal
    // indexes, equal names.
    std::vector<std::string> fonts;
};

// Loads the page's text model; with paths, the paths the page fills or strokes are collected in
// the same run of its content. Throws on failure.
TextModel loadTextModel(Document& doc, int page, CollectedPaths* paths = nullptr);
// The same into model, whose contents it replaces; its arrays keep their capacity, so a caller
// reading page after page into one model does not take fresh memory for every page. With
// largestSide (points), a side of the page longer than that is clamped to it: the page is read
// through a window of that size placed over its text, and the model's coordinates are the
// window's.
void loadTextModel(Document& doc, int page, TextModel& model, CollectedPaths* paths,
                   float largestSide = 0);

// The page's images alone, as loadTextModel lists them, without reading its text (no
// characters, lines or fonts).
TextModel loadPageImages(Document& doc, int page);

// Text of lines [first, end) joined with CR LF (no trailing line break).
std::u16string linesText(const TextModel& model, int first, int end);
// Text of characters [from, to) of one line.
std::u16string charsText(const TextModel& model, int from, int to);

} // namespace docora
