#pragma once
// The five reading backgrounds: 0 standard, 1 day, 2 night, 3 eye care, 4 parchment.
// Pure functions; never fail.
#include <QColor>
#include <QString>

// The mode's name as the colour menu shows it; empty for an unknown mode.
QString readingBackgroundName(int mode);
// The mode's colour; an unknown mode gets the standard white.
QColor readingBackgroundColour(int mode);
// The colour around the pages in that mode: "#191919" for the standard mode in the dark theme;
// an unknown mode gets the standard light one.
QColor readingBackgroundIntervalColour(int mode, bool darkTheme);
// The colour as the engine takes it: red in bits 0-7, green 8-15, blue 16-23, the rest zero.
int engineColour(const QColor& colour);
