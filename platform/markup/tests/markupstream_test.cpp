#include "markup.h"
#include "markupstream.h"
#include "streampages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void write(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// A document's text between the top element's start and end lines: its children.
std::string inner(const std::string& doc) {
    const size_t top = doc.find("<Pages");
    const size_t first = doc.find('\n', top);
    const size_t last = doc.rfind('\n', doc.size() - 2);
    return first == std::string::npos || last == std::string::npos || last <= first
        ? std::string()
        : doc.substr(first + 1, last - first);
}

std::vector<std::string> streamedPages(const std::string& path, bool* finished,
                                       size_t chunk = 1 << 20,
                                       std::vector<std::string> leftOut = {},
                                       size_t leaveOutFrom = 0) {
    MarkupStream stream(path, "Page", chunk);
    stream.leaveOut(std::move(leftOut), leaveOutFrom);
    std::vector<std::string> pages = readPages(stream);
    *finished = stream.finished() && !stream.failed();
    return pages;
}

} // namespace

// Pages read one at a time are the pages of the loaded document: across the reader's chunks,
// with '>' in attribute values, a declaration and a comment in front, no layout at all, and
// names that only begin like the one asked for. Elements left out are gone from every page
// wherever they stand (or only in the parent named) and however the chunks cut them, and nothing
// else is: not names that only begin like theirs, nor what follows markup the leaving out does
// not read (a comment), which is handed over whole. Given a size, only children larger than it
// lose them, however the chunks cut the children.
TEST(MarkupStream, ReadsEveryChildAsTheLoadedDocumentHasIt) {
    std::string many = "<?xml version=\"1.0\"?>\n<!-- text lines -->\n<Pages>\n";
    for (int p = 1; p <= 300; ++p) {
        many += "\t<Page pageNum=\"" + std::to_string(p) + "\" note='a > b'>\n";
        for (int i = 0; i < 5; ++i)
            many += "\t\t<text id=\"" + std::to_string(i) + "\" text=\"x &gt; y &amp; z\"><rect/></text>\n";
        many += "\t</Page>\n";
    }
    many += "</Pages>\n";
    // Words with their characters, and the same without them.
    const auto word = [](int i, bool chars) {
        std::string w = "\t\t\t<word text=\"w" + std::to_string(i) + "\"><fontInfo size=\"9\"/>";
        if (chars)
            w += "<chars n='a > b'>\n\t\t\t\t<char text=\"&lt;\"/><char><g/></char>\n\t\t\t</chars>"
                 "<chars/>";
        return w + "<charset/></word>\n";
    };
    std::string full = "<Pages>\n";
    std::string kept = full;
    for (int p = 1; p <= 40; ++p) {
        const std::string start = "\t<Page pageNum=\"" + std::to_string(p) + "\">\n\t\t<text>\n";
        full += start;
        kept += start;
        for (int i = 0; i < 6; ++i) {
            full += word(i, true);
            kept += word(i, false);
        }
        full += "\t\t</text>\n\t</Page>\n";
        kept += "\t\t</text>\n\t</Page>\n";
    }
    full += "</Pages>\n";
    kept += "</Pages>\n";
    const std::string commented =
        "<Pages><Page><a><chars/><b/></a><!-- note --><a><chars/></a></Page><Page><chars/></Page>"
        "</Pages>";
    const struct {
        const char* name;
        std::string text;
        size_t pages;
        std::string same = ""; // the document the children come from, when not text itself
        std::vector<std::string> leftOut = {};
        size_t leaveOutFrom = 0;
    } cases[] = {
        {"long, indented", many, 300},
        {"compact", "<Pages><Page n=\"1\"/><Page n=\"2\"><Pages2/></Page></Pages>", 2},
        {"no pages", "<Pages/>", 0},
        {"empty top", "<Pages>\n</Pages>", 0},
        {"character data between", "<Pages><Page n=\"1\"/>text<Page n=\"2\"/></Pages>", 2,
         "<Pages><Page n=\"1\"/><Page n=\"2\"/></Pages>"},
        {"characters left out", full, 40, kept, {"chars"}},
        {"left out where they stand in one parent",
         "<Pages><Page><rect/><text><word><b><rect/></b></word><word><rect/></word><rect/>"
         "</text></Page></Pages>",
         1, "<Pages><Page><text><word><b><rect/></b></word><word/><rect/></text></Page></Pages>",
         {"word/rect", "Page/rect"}},
        {"left out up to a comment", commented, 2,
         "<Pages><Page><a><b/></a><a><chars/></a></Page><Page/></Pages>", {"chars"}},
        {"left out of the large children only",
         "<Pages><Page><chars/></Page><Page><a/><chars><c/></chars>" + std::string(40, ' ') +
             "</Page><Page><chars><c/></chars></Page></Pages>",
         3,
         "<Pages><Page><chars/></Page><Page><a/>" + std::string(40, ' ') +
             "</Page><Page><chars><c/></chars></Page></Pages>",
         {"chars"}, 40},
    };
    const std::string path = testing::TempDir() + "markupstream.xml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(path, c.text);
        // Read whole, and in chunks that end anywhere: inside names, tags, values and pages.
        for (size_t chunk : {size_t(1) << 20, size_t(1), size_t(7), size_t(250)}) {
            SCOPED_TRACE(chunk);
            bool finished = false;
            const std::vector<std::string> pages =
                streamedPages(path, &finished, chunk, c.leftOut, c.leaveOutFrom);
            EXPECT_TRUE(finished);
            EXPECT_EQ(pages.size(), c.pages);
            std::string joined;
            for (const std::string& page : pages)
                joined += inner(page);
            EXPECT_TRUE(joined == inner(CMarkup(c.same.empty() ? c.text : c.same).GetDoc()));
        }
    }
    std::remove(path.c_str());
}

// Whatever the loaded document refuses, the stream refuses as well, at the latest when it
// reaches the fault, also where the fault lies in an element it leaves out.
TEST(MarkupStream, MalformedFilesFail) {
    const std::string good = "<Pages><Page n=\"1\"><a/></Page><Page n=\"2\"><a/></Page></Pages>";
    const std::string cases[] = {
        good.substr(0, good.size() / 2),                      // cut short
        good.substr(0, good.size() - 8),                      // the top never closes
        "<Pages><Page n=\"1\"><a></Page></Pages>",            // a child malformed inside
        "<Pages><Page n=\"1\"/><<Page n=\"2\"/></Pages>",    // markup between the children
        "",                                                   // nothing at all
        "<Pages><Page><chars><char></chars></Page></Pages>",  // not closed inside
        "<Pages><Page><chars><c><d/></c></e></Page></Pages>", // closed by another name
        "<Pages><Page><chars a=\"1></chars></Page></Pages>", // a value never closed
        "<Pages><Page><chars a=1/></Page><Page/></Pages>",    // a value without quotes
    };
    const std::string path = testing::TempDir() + "markupstream-bad.xml";
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        write(path, text);
        EXPECT_FALSE(CMarkup().Load(path));
        const std::vector<std::string> leftOuts[] = {{}, {"chars"}};
        for (size_t chunk : {size_t(1) << 20, size_t(3)})
            for (const std::vector<std::string>& leftOut : leftOuts)
                for (size_t leaveOutFrom : {size_t(0), size_t(1) << 20}) {
                    bool finished = true;
                    streamedPages(path, &finished, chunk, leftOut, leaveOutFrom);
                    EXPECT_FALSE(finished) << chunk << " " << leftOut.size() << " " << leaveOutFrom;
                }
    }
    std::remove(path.c_str());
    MarkupStream missing(path + ".missing", "Page");
    EXPECT_TRUE(missing.failed());
}
