// The text one page contributes to a text export: the page's own text, or for a picture page
// without text the text the OCR helper program reads from its first picture. The save-as text
// export and the conversion dialog's local export both take their pages from here.
//
// GUI thread (the engine document is the page view's); blocks while the OCR program runs, at
// most until the runner gives it up (see OcrLimits in ocrprogram.h).
#pragma once

#include "search/ocr/ocrprogram.h"

#include <QString>

// Most UTF-16 units a page contributes.
constexpr int kExportPageUnits = 51200;

// The page's text (engine entry 17, at most kExportPageUnits units). A page without text that is
// a picture page (37) with a picture (59) has its first picture written (60) to a unique BMP in
// the private temporary folder and recognised: the OCR program's output. When the recognition
// fails (the program could not start, crashed, exited with an error, outlived its limits, or
// printed an error and no text) the page gives the empty text and *ocrFailed (when given) is set
// to true: the caller tells the user, the export goes on with the other pages. Every other page
// without text, and a picture that cannot be written, give the empty text: nothing to read.
QString exportPageText(void* doc, int page, const OcrLimits& limits = OcrLimits(),
                       bool* ocrFailed = nullptr);
