// Page header limits: the first page judged from its title, later pages from the rules near the
// first page's limit, and repeated top phrases moving fallback limits below the running text.
#include "tablebuilders.h"

#include <gtest/gtest.h>

namespace {

using tabletest::WordPage;

void Rule(WordPage& p, double y) {
    p.page.hLines.emplace_back(50, y, 550, y);
}

// Runs the header pass over the pages (as working pages, with their content boxes).
std::vector<double> Limits(const std::vector<WordPage>& pages) {
    std::vector<CPDFPage*> none;
    CTableDetector detector(none);
    for (const WordPage& p : pages)
        detector.pages.push_back(p.page);
    detector.workPages = detector.pages;
    detector.ComputeContentBoxes();
    detector.FindHeaderLimits();
    std::vector<double> ys;
    for (size_t i = 0; i < detector.headerLimits.size(); ++i) {
        EXPECT_EQ(detector.headerLimits[i].pageNumber, pages[i].page.pageNumber);
        ys.push_back(detector.headerLimits[i].y);
    }
    return ys;
}

WordPage Page(int32_t number) {
    WordPage p(600, 800, number);
    p.Text(60, 400, u"Body text of the page");
    return p;
}

TEST(HeaderLimits, FirstPage) {
    {
        // A header line above a rule above the title: the head ends under that line.
        WordPage p = Page(1);
        p.Text(60, 30, u"Journal of Things");
        Rule(p, 50);
        p.Text(60, 100, u"A Big Title", 18);
        EXPECT_EQ(Limits({p}), std::vector<double>{39});
    }
    {
        // The same without large type: the content top, whatever the rules.
        WordPage p = Page(1);
        p.Text(60, 30, u"Journal of Things");
        Rule(p, 50);
        p.Text(60, 100, u"A Big Title", 11.83);
        EXPECT_EQ(Limits({p}), std::vector<double>{30});
    }
    const struct {
        double titleY;
        std::u16string title;
        double titleSize;
        double limit;
        const char* why;
    } cases[] = {
        {100, u"A Big Title", 18, 39, "no rule: text ending more than 19 above the title"},
        {55, u"A Big Title", 18, 30, "no rule: text too close to the title"},
        {100, u"A", 40, 39, "one character in type above 36 is a title"},
        {100, u"A", 30, 30, "one character in smaller type is not"},
    };
    for (const auto& c : cases) {
        WordPage p = Page(1);
        p.Text(60, 30, u"Some header");
        p.Text(60, c.titleY, c.title, c.titleSize);
        EXPECT_EQ(Limits({p}), std::vector<double>{c.limit}) << c.why;
    }
    {
        WordPage p = Page(1);
        p.Text(60, 40, u"Vol. 3 No. 2"); // a running head need not stand apart
        p.Text(60, 55, u"A Big Title", 18);
        EXPECT_EQ(Limits({p}), std::vector<double>{49});
    }
}

TEST(HeaderLimits, LaterPagesFollowTheirRules) {
    WordPage first = Page(1);
    first.Text(60, 30, u"Journal of Things");
    Rule(first, 50);
    first.Text(60, 100, u"A Big Title", 18);
    // First limit 39 (below 5 % of 800): rules up to 39 + 56 count.
    WordPage ruled = Page(2);
    ruled.Text(60, 30, u"Journal of Things 2");
    Rule(ruled, 50);
    Rule(ruled, 53); // a double rule with nothing between: the head ends at the lower one
    WordPage caption = Page(3);
    caption.Text(60, 45, u"表1 数据");
    Rule(caption, 60);
    WordPage far = Page(4);
    far.Text(60, 30, u"Other running text");
    Rule(far, 96);
    EXPECT_EQ(Limits({first, ruled, caption, far}), (std::vector<double>{39, 53, 45, 30}));

    // A first limit of 48 (6 %) lets rules count up to 2 % of the height below it.
    WordPage six = Page(1);
    six.Text(60, 39, u"Journal of Things");
    Rule(six, 50);
    six.Text(60, 100, u"A Big Title", 18);
    WordPage in = Page(2);
    in.Text(60, 40, u"Head");
    Rule(in, 64);
    WordPage out = Page(3);
    out.Text(60, 40, u"Else");
    Rule(out, 64.5);
    EXPECT_EQ(Limits({six, in, out}), (std::vector<double>{48, 64, 40}));
}

TEST(HeaderLimits, RepeatedTopPhrases) {
    const auto page = [](int32_t number, const std::u16string& top) {
        WordPage p = Page(number);
        if (!top.empty())
            p.Text(60, 20, top);
        return p;
    };
    // Two pages: a running head on the second moves its fallback limit, so does a repeat.
    EXPECT_EQ(Limits({page(1, u"Journal A"), page(2, u"2019年第3期")}),
              (std::vector<double>{20, 29}));
    EXPECT_EQ(Limits({page(1, u"Journal of Testing"), page(2, u"Journal of Testing")}),
              (std::vector<double>{20, 29}));
    EXPECT_EQ(Limits({page(1, u"Journal of Testing"), page(2, u"Completely different")}),
              (std::vector<double>{20, 20}));
    // Three pages: the second and third are compared with each other.
    EXPECT_EQ(Limits({page(1, u"Unrelated"), page(2, u"Journal 7"), page(3, u"Journal 8")}),
              (std::vector<double>{20, 29, 29}));
    // Four and more: every falling-back page but the last, each limit on its phrase's own page;
    // a page with nothing at its top takes no part and keeps its content top.
    const std::u16string name = u"Journal of Testing";
    EXPECT_EQ(Limits({page(1, name), page(2, name), page(3, name), page(4, name)}),
              (std::vector<double>{20, 29, 29, 20}));
    EXPECT_EQ(Limits({page(1, name), page(2, name), page(3, u""), page(4, name), page(5, name)}),
              (std::vector<double>{20, 29, 400, 29, 20}));
}

TEST(HeaderLimits, NoPagesNoLimits) {
    EXPECT_TRUE(Limits({}).empty());
}

} // namespace
