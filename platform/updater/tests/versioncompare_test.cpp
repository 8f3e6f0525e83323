// compareVersions orders release texts as people read them, numbers numerically.
#include "versioncompare.h"

#include <gtest/gtest.h>

// The expected values are exact, so compareVersions has to return -1, 0 or 1 and not just a sign.
TEST(CompareVersions, OrdersReleaseTexts) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // A further number makes a version newer (1.0.0 over 1.0), a further word makes it older
    // (1.0-beta under 1.0). A word against a number counts as equal, and upper case sorts before
    // lower case.
    const Case cases[] = {
        {"9.7.0.26013", "9.7.0.26013", 0},
        {"9.7.1", "9.7.0.26013", 1},
        {"9.7.0", "9.7.0.1", -1},
        {"1.0", "1.0-beta", 1},
        {"2.0-rc2", "2.0-rc10", -1},
        {"9.x", "9.7", 0},
        // Numbers compare as numbers, not as text.
        {"9.10.0", "9.7.0.26013", 1},
        {"9.7.0.26013", "9.10.0", -1},
        {"10", "9", 1},
        {"1.0.0", "1.0", 1},
        {"1.0_2", "1.0-2", 0},
        {"1.0-alpha", "1.0-beta", -1},
        {"1.0-Beta", "1.0-beta", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " against " << c.b;
        // Swapping the sides has to negate the result.
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.expected)
            << c.b << " against " << c.a;
    }
}
