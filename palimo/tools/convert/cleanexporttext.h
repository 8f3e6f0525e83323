// Normalising exported page text: line ends, runs of blanks, blank lines.
#pragma once

#include <QString>

// In this order: "\r\n" and lone "\r" become "\n"; when maxSpaces > 0 every run of more than
// maxSpaces blanks becomes maxSpaces blanks; a line of only blanks and tabs becomes empty;
// every run of more than maxNewlines line feeds becomes maxNewlines + 1 line feeds (so with 1,
// at most one empty line separates paragraphs). Pure; never throws.
QString cleanExportText(const QString& text, int maxSpaces, int maxNewlines);
