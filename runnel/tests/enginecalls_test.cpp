// The engine calls of a run, from the engine's recording: one outer start (204) first, tessel's
// nested start/stop pairs, and the outer stop (125) only where the run reaches its end.
#include "runnelrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>

using namespace runneltest;

namespace {

TEST(RunnelEngineCalls, OuterStartAndStopAroundTesselsPairs) {
    Folder dir;
    englishPages(dir.path("english.pdf"), 2);
    scannedPages(dir.path("scanned.pdf"));
    struct Case {
        const char* document;
        const char* mode;
        int starts, stops, toUnicode;
        bool outerStop;
    };
    const Case cases[] = {
        // page count, translation test (204/125), text lines (204/361/125), outer stop
        {"english", "1", 3, 3, 1, true},
        {"english", "2", 3, 3, 1, true},
        // mode 3 takes the translation test in its text-line pass
        {"english", "3", 2, 2, 1, true},
        // scanned: the translation test only; no outer stop
        {"scanned", "1", 2, 1, 0, false},
        // mode 3: the text-line pass tells it the document is scanned
        {"scanned", "3", 2, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " mode " + c.mode);
        const QString trace = dir.path(QString("trace-%1-%2").arg(c.document, c.mode));
        const QString result = dir.path(QString("%1-%2.xml").arg(c.document, c.mode));
        run(dir.path(QString(c.document) + ".pdf"), result, c.mode, "", trace);
        const std::vector<std::string> calls = traceEntries(trace);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "204");
        EXPECT_EQ(countOf(calls, "204"), c.starts);
        EXPECT_EQ(countOf(calls, "125"), c.stops);
        EXPECT_EQ(countOf(calls, "361"), c.toUnicode) << "the empty folder is passed on";
        // The engine stays started from the outer 204 on; only the outer 125 brings it to 0.
        int depth = 0;
        int lowest = 1;
        for (size_t i = 0; i < calls.size(); ++i) {
            depth += calls[i] == "204" ? 1 : calls[i] == "125" ? -1 : 0;
            if (i + 1 < calls.size())
                lowest = std::min(lowest, depth);
        }
        EXPECT_EQ(lowest, 1);
        EXPECT_EQ(depth, c.outerStop ? 0 : 1);
    }
}

TEST(RunnelEngineCalls, NoTextLinesAboveThousandPagesInMode3) {
    Folder dir;
    smallNumberedPages(dir.path("long.pdf"), 1001);
    const QString trace = dir.path("trace");
    EXPECT_EQ(run(dir.path("long.pdf"), dir.path("long.xml"), "3", "", trace).status, 0);
    const std::vector<std::string> calls = traceEntries(trace);
    // Only the outer start and stop: no translation test either, whose answer would not matter.
    EXPECT_EQ(countOf(calls, "204"), 1);
    EXPECT_EQ(countOf(calls, "361"), 0);
    EXPECT_EQ(countOf(calls, "125"), 1);
    CMarkup doc = load(dir.path("long.xml"));
    EXPECT_EQ(childTags(doc, "Extract"),
              (std::vector<std::string>{"Title", "Authors", "Abstract", "KeyWords", "Catalogs"}));
}

// The pages laid out for the text lines: those loaded (334) after the text-line pass set the
// repair folder (361).
std::vector<int> pagesLaidOut(const QString& trace) {
    std::vector<int> pages;
    bool inTextLines = false;
    std::istringstream lines(readFile(trace).toStdString());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream call(line);
        std::string entry, doc;
        call >> entry;
        inTextLines = inTextLines || entry == "361";
        int page = 0;
        if (inTextLines && entry == "334" && call >> doc >> page)
            pages.push_back(page);
    }
    return pages;
}

TEST(RunnelEngineCalls, TextLinesOfTheFirstPagesOnlyAboveThousandPages) {
    Folder dir;
    smallNumberedPages(dir.path("long.pdf"), 1001);
    std::vector<int> firstTwenty(20);
    std::iota(firstTwenty.begin(), firstTwenty.end(), 1);
    struct Case {
        const char* mode;
        std::vector<int> pages;
    };
    const Case cases[] = {{"1", firstTwenty}, {"2", {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode);
        const QString trace = dir.path(QString("trace-") + c.mode);
        EXPECT_EQ(run(dir.path("long.pdf"), dir.path(QString("long-%1.xml").arg(c.mode)), c.mode,
                      "", trace)
                      .status,
                  0);
        EXPECT_EQ(pagesLaidOut(trace), c.pages);
    }
}

} // namespace
