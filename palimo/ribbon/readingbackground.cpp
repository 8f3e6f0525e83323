/*
 * Looks up a reading mode's name and page colour in a table indexed by mode number, and packs a
 * colour into one integer. An index outside 0 to 4 gives an empty name or row 0's colour.
 */
#include "ribbon/readingbackground.h"

namespace {
const struct {
    const char* name;
    const char* colour;
} kModes[] = {{"标准", "#FFFFFF"},
              {"日间", "#F9F9F9"},
              {"夜间", "#c7c7c7"},
              {"护眼", "#D2E3C7"},
              {"羊皮纸", "#E4DDC3"}};
constexpr int kModeCount = int(sizeof kModes / sizeof kModes[0]);
} // namespace

QString readingBackgroundName(int mode) {
    return mode >= 0 && mode < kModeCount ? QString::fromUtf8(kModes[mode].name) : QString();
}

QColor readingBackgroundColour(int mode) {
    return QColor(QString::fromLatin1(mode >= 0 && mode < kModeCount ? kModes[mode].colour
                                                                     : kModes[0].colour));
}

int engineColour(const QColor& colour) {
    // Alpha is dropped: "#E4DDC3" becomes 0xC3DDE4.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}
