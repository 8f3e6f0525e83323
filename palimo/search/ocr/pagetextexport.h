// The text one page contributes to a text export: the page's own text, or for a picture page
// without text the text the OCR helper program reads from its first picture. The save-as text
// export and the conversion dialog's local export both take their pages from here.
//
// GUI thread (the engine document is the page view's); blocks while the OCR program runs, at
// most the runner's wait plus its grace period.
#pragma once

#include "search/ocr/processocrthread.h"

#include <QString>

// How long a picture page's recognition may take (the runner's two limits).
struct OcrLimits {
    int waitMs = ProcessOcrThread::kWaitMs;
    int terminateMs = ProcessOcrThread::kTerminateMs;
};

// Most UTF-16 units a page contributes.
constexpr int kExportPageUnits = 51200;

// The page's text (engine entry 17, at most kExportPageUnits units). A page without text that is
// a picture page (37) with a picture (59) has its first picture written (60) to a unique BMP in
// the private temporary folder and recognised: the OCR program's output, else its error text,
// else "OCR失败" (time-out). Every other page without text, and a picture that cannot be
// written, give the empty text: the export goes on past them.
QString exportPageText(void* doc, int page, const OcrLimits& limits = OcrLimits());
