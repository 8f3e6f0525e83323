#include "ocrrecognizer.h"

#include <allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr const char* kLanguages = "chi_sim+eng";
// Text whose tall glyphs are under kSmallText pixels (screen text, where Tesseract alone loses
// the Chinese characters) is brought up to about kTargetTextHeight. Anything larger reads best
// as it is: enlarging a scan spreads its noise into the glyphs, and large factors cost recall
// on clean print too.
constexpr double kSmallText = 12.0;
constexpr double kTargetTextHeight = 30.0;
constexpr double kMaxEnlargement = 3.0;
constexpr double kMaxWorkPixels = 40e6;

struct PixDeleter {
    void operator()(PIX* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

struct BoxaDeleter {
    void operator()(BOXA* b) const { boxaDestroy(&b); }
};

// Heights of the dark connected components of a grey picture.
std::vector<int> componentHeights(PIX* gray) {
    std::vector<int> heights;
    PixPtr bin(pixThresholdToBinary(gray, 160));
    if (!bin)
        return heights;
    std::unique_ptr<BOXA, BoxaDeleter> boxa(pixConnComp(bin.get(), nullptr, 8));
    if (!boxa)
        return heights;
    const int n = boxaGetCount(boxa.get());
    heights.reserve(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        l_int32 x, y, w, h;
        if (boxaGetBoxGeometry(boxa.get(), i, &x, &y, &w, &h) == 0)
            heights.push_back(h);
    }
    return heights;
}

// The picture as 8-bit grey, transparent parts laid on white.
PixPtr toGray(PIX* pix) {
    PixPtr flat;
    if (pixGetDepth(pix) == 32 && pixGetSpp(pix) == 4)
        flat.reset(pixAlphaBlendUniform(pix, 0xffffff00));
    PIX* src = flat ? flat.get() : pix;
    return PixPtr(pixConvertTo8(src, 0));
}

int scaledBack(int v, double f) { return int(std::lround(v / f)); }

} // namespace

double textEnlargement(int width, int height, const std::vector<int>& heights) {
    std::vector<int> text;
    for (int h : heights) {
        // Specks and shapes taller than a third of the picture (frames, rules) say nothing of
        // the text size.
        if (h >= 3 && h <= std::max(3, height / 3))
            text.push_back(h);
    }
    if (text.size() < 3)
        return 1.0;
    // The tall components: most of a line's glyphs are pieces of a character (radicals, dots,
    // lower-case letters), so the median says little of the text's size; a high percentile
    // is a whole character's height.
    const size_t at = text.size() * 9 / 10;
    std::nth_element(text.begin(), text.begin() + at, text.end());
    const double size = text[at];
    if (size >= kSmallText)
        return 1.0;
    double f = std::clamp(kTargetTextHeight / size, 1.0, kMaxEnlargement);
    const double area = double(width) * double(height);
    if (area * f * f > kMaxWorkPixels)
        f = std::max(1.0, std::sqrt(kMaxWorkPixels / std::max(area, 1.0)));
    return f < 1.25 ? 1.0 : f;
}

OcrOutcome recognizeImageFile(const std::string& path) {
    OcrOutcome out;
    PixPtr pix(pixRead(path.c_str()));
    if (!pix) {
        out.error = "无法读取图片：" + path;
        return out;
    }
    out.imageHeight = pixGetHeight(pix.get());
    const int width = pixGetWidth(pix.get());
    PixPtr gray = toGray(pix.get());
    if (!gray) {
        out.error = "无法读取图片：" + path;
        return out;
    }
    const double f = textEnlargement(width, out.imageHeight, componentHeights(gray.get()));
    // The picture keeps its own resolution, which Leptonica scales with it: Tesseract judges
    // the text by it (or, when the file has none, by the text itself, as it does alone).
    // Stating one fixed value made 150-dpi print look like half its size.
    PixPtr work(f > 1.0 ? pixScale(gray.get(), float(f), float(f)) : pixClone(gray.get()));
    if (!work) {
        out.error = "内存不足，无法识别图片";
        return out;
    }

    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, kLanguages, tesseract::OEM_LSTM_ONLY) != 0) {
        out.error = std::string("缺少文字识别语言数据（") + kLanguages + "）";
        return out;
    }
    api.SetVariable("debug_file", "/dev/null");
    api.SetVariable("preserve_interword_spaces", "1");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(work.get());
    if (api.Recognize(nullptr) != 0) {
        api.End();
        out.error = "文字识别失败：" + path;
        return out;
    }
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
        do {
            std::unique_ptr<char[]> raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!raw)
                continue;
            OcrLine line;
            line.text = cleanRecognisedLine(raw.get());
            if (line.text.empty())
                continue;
            int l = 0, t = 0, r = 0, b = 0;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b);
            line.x = std::clamp(scaledBack(l, f), 0, width);
            line.y = std::clamp(scaledBack(t, f), 0, out.imageHeight);
            line.w = std::clamp(scaledBack(r, f), 0, width) - line.x;
            line.h = std::clamp(scaledBack(b, f), 0, out.imageHeight) - line.y;
            out.lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    it.reset();
    api.End();
    out.ok = true;
    return out;
}
