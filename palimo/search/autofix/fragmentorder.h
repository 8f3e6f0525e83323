#pragma once
// Reading order of the fragments the OCR service finds in one glyph strip.
#include <QString>
#include <QVector>

struct OcrFragment {
    QString content;
    QString position; // "left,top,width,height" in the strip image
};

// a comes before b when a ends above b's top, or when the two overlap vertically and a starts
// further left. Positions without exactly four numbers never come before anything (logged).
bool fragmentBefore(const OcrFragment& a, const OcrFragment& b);

// Orders the fragments by fragmentBefore with an insertion sort: the relation is no strict weak
// order for every set of boxes (slanted lines can form cycles), and this sort stays within the
// sequence and ends whatever it answers.
void sortFragments(QVector<OcrFragment>& fragments);
