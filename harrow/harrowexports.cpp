#include "harrow.h"

#include "fulltextparagraphs.h"
#include "markup.h"
#include "markupfile.h"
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

int WriteFullTextParagraphsFromTextLineFile(const char* textLinesPath, CMarkup* document,
                                            const char* resultPath, int normalise) {
    if (!textLinesPath || !document || !resultPath)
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

    // The document with its paragraph container still empty, cut where the pages go in.
    enterParagraphContainer(*document);
    const std::string empty = document->GetDoc();
    const std::string mark = "<FullTextParagraphs />";
    const size_t at = empty.rfind(mark); // the container just added comes last
    if (at == std::string::npos)
        return -1;
    const size_t lineEnd = empty.rfind('\n', at);
    const size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    const std::string indent = empty.substr(lineStart, at - lineStart);
    const std::string head = empty.substr(0, at) + "<FullTextParagraphs>\n";
    const std::string tail = indent + "</FullTextParagraphs>" + empty.substr(at + mark.size());
    const int depth = int(indent.size()) + 1;

    MarkupFile file(resultPath);
    harrow::ParagraphWriter writer(*document, w, h0, body.result(), normalise);
    MarkupStream pages(textLinesPath, "Page");
    bool building = true;
    bool any = false;
    while (nextPage(pages, page)) {
        // Once the build has ended, the rest is still read: a file malformed anywhere fails.
        if (!building)
            continue;
        building = writer.addPage(page);
        // Each page's element goes to the file as the whole document would hold it, then leaves
        // the document, so the result is never held whole either.
        if (!any)
            file.append(head);
        any = true;
        file.append(document->GetElemDoc(depth));
        document->RemoveElem();
    }
    leaveParagraphContainer(*document);
    if (pages.failed())
        return -1;
    file.append(any ? tail : empty);
    return file.commit() ? 0 : -1;
}
