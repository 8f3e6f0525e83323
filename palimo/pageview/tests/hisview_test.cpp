// View states: the JSON form and the history rules.
#include "pageview/navigation/hisview.h"
#include "pageview/navigation/viewhistory.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The whole-number fields in one vector, so a state compares in one step; x and y are doubles and
// are compared separately.
std::vector<int> ints(const HISView& v)
{
    return {v.page, v.scale, v.rotate, v.page_rotate, v.scale_mode, v.layout_mode};
}

} // namespace

TEST(HISView, ParsesStoredText)
{
    struct Case {
        const char* json;
        std::vector<int> ints;
        double x, y;
    };
    // Text that is no JSON object gives zeros throughout. So does a value of the wrong kind: 3.5
    // is not cut to 3, nor "2" converted to 2.
    const Case cases[] = {
        {"", {0, 0, 0, 0, 0, 0}, 0, 0},
        {"not json", {0, 0, 0, 0, 0, 0}, 0, 0},
        {"[1, 2]", {0, 0, 0, 0, 0, 0}, 0, 0},
        {"{}", {0, 0, 0, 0, 0, 0}, 0, 0},
        {R"({"page": 3.5, "scale": "2"})", {0, 0, 0, 0, 0, 0}, 0, 0},
        {R"({"page": 7, "scale": 1, "rotate": 90, "page_rotate": 180, "scale_mode": 8,
             "layout_mode": 3, "x": 12.5, "y": 40})",
         {7, 1, 90, 180, 8, 3}, 12.5, 40},
    };
    for (const Case& c : cases) {
        const HISView v(QString::fromUtf8(c.json));
        EXPECT_EQ(ints(v), c.ints) << c.json;
        EXPECT_DOUBLE_EQ(v.x, c.x) << c.json;
        EXPECT_DOUBLE_EQ(v.y, c.y) << c.json;
    }
    // A default-built state is not the same as one parsed from empty text: scale_mode starts at 2
    // and layout_mode at 1.
    EXPECT_EQ(ints(HISView()), (std::vector<int>{0, 0, 0, 0, 2, 1}));
}

TEST(HISView, WritesExactlyItsKeysAndReadsThemBack)
{
    const HISView v(12, 1, 270, 90, 2, 0, QPointF(33.25, 0.5));
    const QString text = v.toJsonString();
    EXPECT_TRUE(text.contains('\n')); // indented
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    QStringList keys = o.keys();
    keys.sort();
    // The exact key list, so a key added, dropped or renamed fails here.
    EXPECT_EQ(keys, (QStringList{"layout_mode", "page", "page_rotate", "rotate", "scale",
                                 "scale_mode", "x", "y"}));
    EXPECT_TRUE(o.value("x").isDouble());
    const HISView back(text);
    EXPECT_EQ(ints(back), ints(v));
    EXPECT_DOUBLE_EQ(back.x, 33.25);
    EXPECT_DOUBLE_EQ(back.y, 0.5);
    EXPECT_EQ(v.toJsonObject(), o);
}

TEST(ViewHistory, RecordsOnlyNewPlaces)
{
    ViewHistory h;
    const HISView start(3, 1, 0, 0, 2, 1, QPointF(0, 10));
    h.record(start);
    h.record(HISView(3, 1, 0, 0, 2, 1, QPointF(20, 30))); // exactly 20 points: the same place
    EXPECT_EQ(h.backCount(), 1);
    // y is 20.01 from the start's 10, hence a new place. This also shows that the skipped state
    // did not replace the start: measured from (20, 30), the move would be within 20 points.
    h.record(HISView(3, 1, 0, 0, 2, 1, QPointF(0, 30.01)));
    EXPECT_EQ(h.backCount(), 2);
    h.record(HISView(3, 1, 0, 0, 4, 1, QPointF(0, 30.01))); // another zoom mode, same x and y
    EXPECT_EQ(h.backCount(), 3);
}

TEST(ViewHistory, BackAndForward)
{
    ViewHistory h;
    h.record(HISView(1, 0, 0, 0, 2, 1, QPointF()));
    EXPECT_TRUE(h.canGoBack());
    // backCount() includes the current state, so canGoBack() is true with one state though back()
    // has nowhere to go.
    EXPECT_EQ(h.back(), nullptr); // the only state is where the reader is
    h.record(HISView(5, 0, 0, 0, 2, 1, QPointF()));
    h.record(HISView(9, 0, 0, 0, 2, 1, QPointF()));
    const HISView* target = h.back();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->page, 5);
    // From 9 the steps back reach 5 and then 1, leaving 5 and 9 ahead; forward() then returns 5
    // and leaves only 9.
    EXPECT_EQ(h.back()->page, 1);
    EXPECT_EQ(h.forwardCount(), 2);
    EXPECT_EQ(h.forward()->page, 5);
    h.record(HISView(5, 0, 0, 0, 2, 1, QPointF())); // the target itself adds nothing
    EXPECT_EQ(h.forwardCount(), 1);
    h.record(HISView(7, 0, 0, 0, 2, 1, QPointF())); // a new place drops the forward states
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.forward(), nullptr);
}
