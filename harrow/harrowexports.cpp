#include "harrow.h"

#include "fulltextparagraphs.h"
#include "markup.h"
#include "markupstream.h"

namespace {

// Enters Extract > FullTextParagraphs, the container the paragraphs go into.
void enterParagraphContainer(CMarkup& output) {
    output.ResetPos();
    if (!output.FindElem("Extract")) {
        output.ResetPos();
        output.AddElem("Extract");
    }
    output.IntoElem(); // no main position: the next element goes after the existing children
    output.AddElem("FullTextParagraphs");
    output.IntoElem();
}

void leaveParagraphContainer(CMarkup& output) {
    output.OutOfElem();
    output.OutOfElem();
}

// The next page of stream in page, positioned on its Page element.
bool nextPage(MarkupStream& stream, CMarkup& page) {
    while (stream.next(page)) {
        if (page.FindElem("Pages") && (page.IntoElem(), page.FindElem("Page")))
            return true;
    }
    return false;
}

} // namespace

int ExtractPDFTextByCMarkup(CMarkup* textLines, CMarkup* output, int normalise) {
    if (!textLines || !output)
        return 0;
    enterParagraphContainer(*output);
    harrow::buildFullTextParagraphs(*textLines, *output, normalise);
    leaveParagraphContainer(*output);
    return 0;
}

int ExtractPDFTextFromTextLineFile(const char* textLinesPath, CMarkup* output, int normalise) {
    if (!textLinesPath || !output)
        return -1;
    // First the page width and height and the body font size, which the first pages decide.
    MarkupStream first(textLinesPath, "Page");
    if (first.failed())
        return -1;
    CMarkup page;
    harrow::BodyFontSize body;
    double w = 0, h0 = 0;
    for (bool firstPage = true; nextPage(first, page); firstPage = false) {
        if (firstPage) {
            w = harrow::toNumber(page.GetAttrib("OriWidth"));
            h0 = harrow::toNumber(page.GetAttrib("OriHeight"));
        }
        if (body.addPage(page))
            break;
    }
    if (first.failed())
        return -1;
    enterParagraphContainer(*output);
    harrow::ParagraphWriter writer(*output, w, h0, body.result(), normalise);
    MarkupStream pages(textLinesPath, "Page");
    bool building = true;
    while (nextPage(pages, page)) {
        // Once the build has ended, the rest is still read: a file malformed anywhere fails.
        if (building)
            building = writer.addPage(page);
    }
    leaveParagraphContainer(*output);
    return pages.failed() ? -1 : 0;
}
