// Printing a translation result page into a PDF file in the main window's hidden page form
// (g_offScreenRenderForm). The document window's translation view and the home tab's
// translation records page both export this way, one export at a time for the whole program
// (g_exportingPdf).
//
// The owner is the object whose page asked for the export: it must have the signals
// returnResultToJs(QString,QString) (to its own page) and
// returnResultToJsForOffScreenRender(QString,QString) (to the hidden page). GUI thread only.
#pragma once

#include <QString>

class QObject;

enum class PdfExportStart {
    Started,   // the hidden form prints; the outcome follows at the callback
    Busy,      // another export runs: only the busy message was shown
    NoPrinter, // nothing can print the page: the callback already has {"result": false}
};

// Shows "正在导出PDF，请稍等" (busyText while another export runs) as the owner's
// "createNoLineMsg" and, when free, prints url into target. Meanwhile the hidden page's block
// requests are deciphered and sent back to it through the owner. When the print ends the owner's
// page gets {"result": ok} at callback, the flag is cleared and every connection between the
// form and the owner is removed. An owner destroyed meanwhile hears nothing; the flag is still
// cleared.
PdfExportStart exportTranslationPageToPdf(QObject* owner, const QString& url,
                                          const QString& target, const QString& callback,
                                          const QString& busyText);
