// Note text coding: 96 encodes UTF-16, 97 decodes, 100 leaves deciphered bytes alone; the
// two-call length protocol and bad arguments.
#include "docora.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The first call, without a buffer, only sets len. The second takes len as the capacity, not
// counting the terminator, so the buffer needs one byte more. Filling it with 'x' proves that the
// zero was really written.
std::string encode(const std::u16string& text)
{
    int len = 0;
    const int bytes = int(text.size() * 2);
    EXPECT_GE(docora_96(text.data(), bytes, nullptr, &len), 0);
    std::vector<char> out(size_t(len) + 1, 'x');
    EXPECT_EQ(docora_96(text.data(), bytes, out.data(), &len), len);
    EXPECT_EQ(out[size_t(len)], '\0');
    return std::string(out.data(), size_t(len));
}

std::u16string decode(const std::string& text)
{
    int len = 0;
    EXPECT_GE(docora_97(text.c_str(), nullptr, &len), 0);
    EXPECT_EQ(len % 2, 0);
    std::vector<char> out(size_t(len) + 2, 0);
    EXPECT_EQ(docora_97(text.c_str(), out.data(), &len), len);
    std::u16string s;
    // Bytes come low half first: 2D 4E gives U+4E2D. The unsigned casts keep a low byte above 0x7F
    // from being sign-extended over the high half.
    for (int i = 0; i < len; i += 2)
        s += char16_t(static_cast<unsigned char>(out[i]) | (static_cast<unsigned char>(out[i + 1]) << 8));
    return s;
}

} // namespace

TEST(DocoraNoteText, EncodedTextIsAsciiAndDecodesBack)
{
    // One, two and three letters are 2, 4 and 6 bytes, which covers the three Base64 padding
    // cases. The lone surrogate has no valid UTF-8 form, so it comes back only if the 16-bit units
    // themselves are carried.
    const std::u16string cases[] = {u"", u"a", u"ab", u"abc", u"中文批注", u"emoji 😀 done",
                                    std::u16string(1, char16_t(0xD800)) /* lone surrogate */};
    for (const std::u16string& text : cases) {
        const std::string encoded = encode(text);
        for (unsigned char c : encoded)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << encoded;
        EXPECT_EQ(decode(encoded), text) << encoded;
    }
}

TEST(DocoraNoteText, TextWithoutTheMarkerIsReadAsUtf8)
{
    EXPECT_EQ(decode("plain 中文"), u"plain 中文");
    // A broken marker form and malformed UTF-8 stay readable instead of failing.
    EXPECT_EQ(decode("~u16~@@@@"), u"~u16~@@@@");
    // The literal is split because \xFFb would be read as one hex escape. The bad byte becomes one
    // U+FFFD and reading goes on after it.
    EXPECT_EQ(decode("a\xFF" "b"), u"a\uFFFD" u"b");
    EXPECT_EQ(decode("~u16~YQ=="), u"~u16~YQ=="); // one byte: not UTF-16
}

TEST(DocoraNoteText, SmallBuffersAndBadArgumentsFail)
{
    const std::u16string text = u"长文本";
    int len = 0;
    ASSERT_GT(docora_96(text.data(), 6, nullptr, &len), 0);
    std::vector<char> out(size_t(len) + 1, 'x');
    // One byte short must fail before anything is written, hence the check that out[0] is still
    // 'x'.
    int small = len - 1;
    EXPECT_EQ(docora_96(text.data(), 6, out.data(), &small), -1);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(docora_96(nullptr, 4, nullptr, &len), -1);
    EXPECT_EQ(docora_96(text.data(), -2, nullptr, &len), -1);
    EXPECT_EQ(docora_96(text.data(), 6, nullptr, nullptr), -1);
    EXPECT_EQ(docora_97("abc", nullptr, nullptr), -1);
    len = 0;
    // Null text counts as empty and returns 0, unlike the null length pointer above, which gives
    // -1.
    EXPECT_EQ(docora_97(nullptr, nullptr, &len), 0);
}

TEST(DocoraNoteText, DecipherLeavesTheBytesAsTheyAre)
{
    char bytes[] = {'a', 0, 'b', 0};
    EXPECT_EQ(docora_100(bytes, "secret", 4), 1);
    // memcmp, since the zero bytes at positions 1 and 3 would end a string comparison early.
    EXPECT_EQ(std::memcmp(bytes, "a\0b\0", 4), 0);
    EXPECT_EQ(docora_100(nullptr, "secret", 4), 0);
}
