#include "harrow.h"

#include "api/exportguard.h"
#include "fulltextparagraphs.h"
#include "markup.h"
#include "markupfile.h"
#include "markupstream.h"

#include <functional>
#include <string>
#include <vector>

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
    return GuardedExport(-1, [&] {
        enterParagraphContainer(*output);
        harrow::buildFullTextParagraphs(*textLines, *output, normalise);
        leaveParagraphContainer(*output);
        return 0;
    });
}

namespace {

// The page size, the body font size and the margins of a text-line file, from its first pages;
// false when the file cannot be read.
struct FirstPages {
    double w = 0, h0 = 0, bodyFontSize = 0;
    harrow::Margins margins = harrow::Margins::All;
};

// The paragraphs read a text line's rect, words and their fonts, never a word's characters or
// its rect: a page of a text placed thousands of times would hold more of those than all the
// rest.
const std::vector<std::string> kUnreadElements{"chars", "word/rect"};

bool readFirstPages(const char* textLinesPath, FirstPages& out) {
    MarkupStream first(textLinesPath, "Page");
    first.leaveOut(kUnreadElements, MarkupStream::kWholeChildSize);
    if (first.failed())
        return false;
    CMarkup page;
    harrow::BodyFontSize body;
    int pages = 0;
    bool bodyDecided = false;
    // The body size is decided within the first pages; the margins need to know whether there
    // are three.
    while ((!bodyDecided || pages < 3) && nextPage(first, page)) {
        if (++pages == 1) {
            out.w = harrow::toNumber(page.GetAttrib("OriWidth"));
            out.h0 = harrow::toNumber(page.GetAttrib("OriHeight"));
        }
        bodyDecided = bodyDecided || body.addPage(page);
    }
    if (first.failed())
        return false;
    out.bodyFontSize = body.result();
    out.margins = harrow::marginsForPageCount(pages);
    return true;
}

// Builds the pages of the file with these margins into document, handing each page's element
// (as the whole document would hold it, `depth` levels down) to emit and removing it from the
// document again, so that the result is never held whole. Once the build has ended, the rest is
// still read: a file malformed anywhere fails. False when the file fails.
bool buildFilePages(const char* textLinesPath, CMarkup& document, int depth,
                    harrow::ParagraphWriter& writer, const std::function<void(std::string)>& emit) {
    MarkupStream pages(textLinesPath, "Page");
    pages.leaveOut(kUnreadElements, MarkupStream::kWholeChildSize);
    CMarkup page;
    bool building = true;
    while (nextPage(pages, page)) {
        if (!building)
            continue;
        building = writer.addPage(page);
        emit(document.GetElemDoc(depth));
        document.RemoveElem();
    }
    return !pages.failed();
}

} // namespace

int WriteFullTextParagraphsFromTextLineFile(const char* textLinesPath, CMarkup* document,
                                            const char* resultPath, int normalise) {
    if (!textLinesPath || !document || !resultPath)
        return -1;
    return GuardedExport(-1, [&] {
        FirstPages first;
        if (!readFirstPages(textLinesPath, first))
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
        bool any = false;
        auto write = [&](const std::string& pageElement) {
            if (!any)
                file.append(head);
            any = true;
            file.append(pageElement);
        };
        // Pages that gave no paragraph wait until one does (their elements are small): should none
        // do so although the document has text, it is built again keeping every line.
        std::vector<std::string> held;
        harrow::ParagraphWriter writer(*document, first.w, first.h0, first.bodyFontSize, normalise,
                                       first.margins);
        bool ok = buildFilePages(textLinesPath, *document, depth, writer, [&](std::string element) {
            held.push_back(std::move(element));
            if (!writer.wroteParagraph())
                return;
            for (const std::string& h : held)
                write(h);
            held.clear();
        });
        if (ok && !writer.wroteParagraph() && writer.readText()) {
            held.clear();
            harrow::ParagraphWriter keepAll(*document, first.w, first.h0, first.bodyFontSize,
                                            normalise, harrow::Margins::None);
            ok = buildFilePages(textLinesPath, *document, depth, keepAll, write);
        }
        for (const std::string& h : held)
            write(h);
        leaveParagraphContainer(*document);
        if (!ok)
            return -1;
        file.append(any ? tail : empty);
        return file.commit() ? 0 : -1;
    });
}
