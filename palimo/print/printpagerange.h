#pragma once
// The page-range text of printing ("1,3,8-11"): commas (or plus signs) separate items, a hyphen
// joins a range; a reversed range "8-3" names its two ends, an empty item repeats the previous
// number and a leading hyphen starts at 1. Pure functions; never throw.
#include <QString>
#include <QVector>

// Fills pages with the numbers the text names in text order, each once; every number must lie
// in 1..highestPage. False (and pages emptied) when the text does not parse.
bool parsePageRange(const QString& text, QVector<int>& pages, int highestPage);

// Keeps the first occurrence of every number, in order.
void removeDuplicatePages(QVector<int>& pages);
