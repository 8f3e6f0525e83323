// The rich text of a hit: only the tags made here are markup, in both branches.
#include "search/find/hitrichtext.h"

#include <gtest/gtest.h>

TEST(HitRichText, EscapesTheDocumentsTextAndColoursTheHit)
{
    const struct {
        const char16_t* context;
        const char* keyword;
        const char* rich;
    } cases[] = {
        // Tagged keyword found ignoring case.
        {u"a<b <H>Word</H> c>d", "word",
         "a&lt;b <font color=#CC0000><H>Word</H></font> c&gt;d"},
        // Not found as typed (spaces differ): the first tagged part is coloured, all escaped.
        {u"x & <y> <H>two  words</H> <z>", "two words",
         "x &amp; &lt;y&gt; <font color=#CC0000><H>two  words</H></font> &lt;z&gt;"},
        // A hit whose own text holds markup characters.
        {u"<H>a<b</H>", "a<b", "<font color=#CC0000><H>a&lt;b</H></font>"},
        // No tags at all: plain, escaped.
        {u"<b>bold</b>", "bold", "&lt;b&gt;bold&lt;/b&gt;"},
        // The private-use pair goes, U+0082 becomes a space.
        {u"a\uE5D2\uE5CFb\u0082<H>c</H>", "c", "ab <font color=#CC0000><H>c</H></font>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitRichText(QString::fromUtf16(c.context), c.keyword), QString(c.rich))
            << c.rich;
}
