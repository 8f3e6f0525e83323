#include "cefaddress.h"

#include <gtest/gtest.h>

TEST(CefAddress, BuiltInAddressesMapToTheInternalSchemeAndBack) {
    struct Case {
        const char* address;
        const char* internal; // empty: not built in
        const char* shownAs;
    };
    const Case cases[] = {
        {"qrc:/html/html/start/index.html", "palimo-res:/html/html/start/index.html",
         "qrc:/html/html/start/index.html"},
        {"qrc:///js/a.js?x=1", "palimo-res:/js/a.js?x=1", "qrc:/js/a.js?x=1"},
        {"file:///spec/html/html/start/index.html#/download",
         "palimo-res:/html/html/start/index.html#/download",
         "qrc:/html/html/start/index.html#/download"},
        {"file:///spec", "palimo-res:/", "qrc:/"},
        {"file:///specimen/a.html", "", ""},
        {"file:///home/u/a.html", "", ""},
        {"file://host/spec/a.html", "", ""},
        {"https://example.com/spec/a.html", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QUrl internal = cefaddress::toInternal(QUrl(c.address));
        if (*c.internal == 0) {
            EXPECT_FALSE(internal.isValid());
            continue;
        }
        EXPECT_EQ(internal.toString().toStdString(), c.internal);
        EXPECT_TRUE(cefaddress::isInternal(internal));
        EXPECT_EQ(cefaddress::toPublic(internal).toString().toStdString(), c.shownAs);
    }
}

TEST(CefAddress, OtherAddressesAreShownUnchanged) {
    const QUrl page("https://example.com/a?b=1#c");
    EXPECT_EQ(cefaddress::toPublic(page), page);
}
