// Reading the appcast: entries, their enclosures and versions; text that is not XML gives
// nothing.
#include "appcast.h"

#include <gtest/gtest.h>

namespace {

// The three entries differ in where the version stands: on the enclosure, in the entry's own
// element, and in an entry that has no enclosure. The second enclosure of the first entry carries
// version 99, which would win if it were read.
const char kFeed[] = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
 <channel>
  <title>palimo</title>
  <item>
   <title>9.8</title>
   <enclosure url="https://updates.example.org/palimo-9.8.0.exe" sparkle:version="9.8.0"
              sparkle:dsaSignature="MCwCFA==" length="10" type="application/octet-stream"/>
   <enclosure url="https://updates.example.org/other.exe" sparkle:version="99"/>
  </item>
  <item>
   <sparkle:version>9.10.0</sparkle:version>
   <enclosure url="https://updates.example.org/palimo-9.10.0.exe"/>
  </item>
  <item><title>no download</title><sparkle:version>12.0</sparkle:version></item>
 </channel>
</rss>)";

} // namespace

TEST(Appcast, ReadsEveryEntryAndPicksTheNewestDownload) {
    const Appcast feed = parseAppcastText(kFeed);
    ASSERT_TRUE(feed.wellFormed);
    ASSERT_EQ(feed.items.size(), 3);
    EXPECT_EQ(feed.items[0].enclosureVersion, "9.8.0"); // the first enclosure only
    EXPECT_EQ(feed.items[0].url, "https://updates.example.org/palimo-9.8.0.exe");
    EXPECT_EQ(feed.items[0].dsaSignature, "MCwCFA==");
    EXPECT_TRUE(feed.items[1].enclosureVersion.isEmpty());
    EXPECT_EQ(feed.items[1].version(), "9.10.0");

    // Two candidates are left, 9.8.0 and 9.10.0. Compared as text 9.8.0 would win, so this also
    // shows that the choice goes through compareVersions.
    const AppcastItem* newest = newestAppcastItem(feed);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->version(), "9.10.0"); // 12.0 offers nothing to download
}

TEST(Appcast, TextThatIsNotACompleteDocumentGivesNothing) {
    // The last two texts open an entry before they break off, so they show that entries already
    // read are thrown away.
    for (const char* text : {"", "not xml at all", "<rss><item><enclosure sparkle:version=\"9\"/>",
                             "<rss><item></rss>"}) {
        const Appcast feed = parseAppcastText(text);
        EXPECT_FALSE(feed.wellFormed) << text;
        EXPECT_TRUE(feed.items.isEmpty()) << text;
        EXPECT_EQ(newestAppcastItem(feed), nullptr) << text;
    }
    // A complete feed without entries also gives null; wellFormed is what tells it from a broken
    // one.
    const Appcast empty = parseAppcastText("<rss><channel/></rss>");
    EXPECT_TRUE(empty.wellFormed);
    EXPECT_EQ(newestAppcastItem(empty), nullptr);
}
