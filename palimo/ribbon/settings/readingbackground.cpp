/*
 * Serves a reading mode's name, page colour and surrounding colour from one table whose row number
 * is the mode. Each lookup checks the range first and falls back to an empty name or to row 0.
 */
#include "ribbon/settings/readingbackground.h"

namespace {
const struct {
    const char* name;
    const char* colour;
    const char* around; // the colour between pages; the standard mode's depends on the theme
} kModes[] = {{"标准", "#FFFFFF", "#EBECED"},
              {"日间", "#F9F9F9", "#FFFFFF"},
              {"夜间", "#c7c7c7", "#cecece"},
              {"护眼", "#D2E3C7", "#C2D2B9"},
              {"羊皮纸", "#E4DDC3", "#D2CDB5"}};
constexpr int kModeCount = int(sizeof kModes / sizeof kModes[0]);
} // namespace

QString readingBackgroundName(int mode) {
    return mode >= 0 && mode < kModeCount ? QString::fromUtf8(kModes[mode].name) : QString();
}

QColor readingBackgroundColour(int mode) {
    return QColor(QString::fromLatin1(mode >= 0 && mode < kModeCount ? kModes[mode].colour
                                                                     : kModes[0].colour));
}

QColor readingBackgroundIntervalColour(int mode, bool darkTheme) {
    // Tested before the table because row 0 holds the light theme's value; modes 1 to 4 ignore
    // darkTheme.
    if (mode == 0 && darkTheme)
        return QColor(QStringLiteral("#191919"));
    return QColor(QString::fromLatin1(mode >= 0 && mode < kModeCount ? kModes[mode].around
                                                                     : kModes[0].around));
}

int engineColour(const QColor& colour) {
    // For "#D2E3C7" this is 0xD2 | 0xE3 << 8 | 0xC7 << 16 = 0xC7E3D2.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}
