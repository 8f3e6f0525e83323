#include "ocrrecognizer.h"
#include "ocrtext.h"

#include <gtest/gtest.h>

TEST(OcrText, BlanksBetweenChineseCharactersGoOthersStay) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"文 字 识 别", "文字识别"},
        {"  中文  English 混合 text  \n", "中文  English 混合 text"},
        {"Hello  World", "Hello  World"},
        {"结果， 正确。", "结果，正确。"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanRecognisedLine(c.in), c.out) << c.in;
}

TEST(OcrText, ResultJsonEscapesTextAndKeepsKeys) {
    const std::vector<OcrLine> lines{{"a \"q\" \\ 中", 1, 2, 3, 4}};
    EXPECT_EQ(resultJson(99, lines),
              "{\"image_hight\": 99, \"ocr\": [{\"context\": \"a \\\"q\\\" \\\\ 中\", "
              "\"position\": [1, 2, 3, 4]}]}\n");
    EXPECT_EQ(resultJson(5, {}), "{\"image_hight\": 5, \"ocr\": []}\n");
}

TEST(OcrText, EnlargementFollowsTextSize) {
    // Small screen-resolution text is enlarged (at most three times), print-size text and
    // blank pictures are not, and a huge picture is not blown up beyond the work limit.
    EXPECT_DOUBLE_EQ(textEnlargement(800, 600, {8, 8, 8, 9, 300}), 3.0);
    EXPECT_NEAR(textEnlargement(800, 600, {11, 11, 11}), 30.0 / 11, 1e-9);
    EXPECT_DOUBLE_EQ(textEnlargement(800, 600, {12, 12, 12}), 1.0);
    EXPECT_DOUBLE_EQ(textEnlargement(2480, 3508, {40, 42, 38, 41}), 1.0);
    EXPECT_DOUBLE_EQ(textEnlargement(800, 600, {1, 2}), 1.0);
    EXPECT_LE(textEnlargement(6000, 6000, {8, 8, 8}) * 6000 * 6000 * textEnlargement(6000, 6000, {8, 8, 8}),
              40e6 + 1);
    // A line of 10.5 pt Chinese at 150 dpi: characters 21 pixels tall, most of their pieces
    // (radicals, dots, strokes) far smaller. It is print-size text and stays as it is.
    EXPECT_DOUBLE_EQ(textEnlargement(1240, 1754, {5, 6, 8, 9, 11, 12, 14, 15, 16, 18, 21, 21,
                                                  21, 21, 21, 21, 21, 21, 21, 22}),
                     1.0);
}
