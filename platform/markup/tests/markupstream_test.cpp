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
                                       size_t chunk = 1 << 20) {
    MarkupStream stream(path, "Page", chunk);
    std::vector<std::string> pages = readPages(stream);
    *finished = stream.finished() && !stream.failed();
    return pages;
}

} // namespace

// Pages read one at a time are the pages of the loaded document: across the reader's chunks,
// with '>' in attribute values, a declaration and a comment in front, no layout at all, and
// names that only begin like the one asked for.
TEST(MarkupStream, ReadsEveryChildAsTheLoadedDocumentHasIt) {
    std::string many = "<?xml version=\"1.0\"?>\n<!-- text lines -->\n<Pages>\n";
    for (int p = 1; p <= 300; ++p) {
        many += "\t<Page pageNum=\"" + std::to_string(p) + "\" note='a > b'>\n";
        for (int i = 0; i < 5; ++i)
            many += "\t\t<text id=\"" + std::to_string(i) + "\" text=\"x &gt; y &amp; z\"><rect/></text>\n";
        many += "\t</Page>\n";
    }
    many += "</Pages>\n";
    const struct {
        const char* name;
        std::string text;
        size_t pages;
        std::string same = ""; // the document the children come from, when not text itself
    } cases[] = {
        {"long, indented", many, 300},
        {"compact", "<Pages><Page n=\"1\"/><Page n=\"2\"><Pages2/></Page></Pages>", 2},
        {"no pages", "<Pages/>", 0},
        {"empty top", "<Pages>\n</Pages>", 0},
        {"character data between", "<Pages><Page n=\"1\"/>text<Page n=\"2\"/></Pages>", 2,
         "<Pages><Page n=\"1\"/><Page n=\"2\"/></Pages>"},
    };
    const std::string path = testing::TempDir() + "markupstream.xml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(path, c.text);
        // Read whole, and in chunks that end anywhere: inside names, tags, values and pages.
        for (size_t chunk : {size_t(1) << 20, size_t(1), size_t(7), size_t(250)}) {
            SCOPED_TRACE(chunk);
            bool finished = false;
            const std::vector<std::string> pages = streamedPages(path, &finished, chunk);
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
// reaches the fault.
TEST(MarkupStream, MalformedFilesFail) {
    const std::string good = "<Pages><Page n=\"1\"><a/></Page><Page n=\"2\"><a/></Page></Pages>";
    const std::string cases[] = {
        good.substr(0, good.size() / 2),                      // cut short
        good.substr(0, good.size() - 8),                      // the top never closes
        "<Pages><Page n=\"1\"><a></Page></Pages>",            // a child malformed inside
        "<Pages><Page n=\"1\"/><<Page n=\"2\"/></Pages>",    // markup between the children
        "",                                                   // nothing at all
    };
    const std::string path = testing::TempDir() + "markupstream-bad.xml";
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        write(path, text);
        EXPECT_FALSE(CMarkup().Load(path));
        for (size_t chunk : {size_t(1) << 20, size_t(3)}) {
            bool finished = true;
            streamedPages(path, &finished, chunk);
            EXPECT_FALSE(finished) << chunk;
        }
    }
    std::remove(path.c_str());
    MarkupStream missing(path + ".missing", "Page");
    EXPECT_TRUE(missing.failed());
}
