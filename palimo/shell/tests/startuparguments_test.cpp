/*
 * Runs a table of command lines through parseStartupArguments and compares the files and window
 * size it returns with those expected.
 */
#include "shell/start/startuparguments.h"

#include <gtest/gtest.h>

// A width that is not a number voids the whole form: pw=x,ph=600,filePath=/a.pdf must come back
// unsplit as a file, with no size.
TEST(StartupArguments, TakesEveryFileAndTheWindowSizeForm) {
    const struct {
        QStringList arguments;
        QStringList files;
        // QSize() is -1 by -1, hence invalid, and marks a case without a size.
        QSize size;
    } cases[] = {
        {{}, {}, QSize()},
        {{"/home/u/论文.pdf"}, {"/home/u/论文.pdf"}, QSize()},
        {{"pw=800,ph=600,filePath=C:\\a.pdf"}, {"C:\\a.pdf"}, QSize(800, 600)},
        {{"fileFromTabMoveOut://pw=1024,ph=70,filePath=/tmp/a b.pdf"},
         {"/tmp/a b.pdf"},
         QSize(1024, 70)},
        {{"pw=x,ph=600,filePath=/a.pdf"}, {"pw=x,ph=600,filePath=/a.pdf"}, QSize()},
        {{"palimo9://open?link=C%3A%5Ca.pdf"}, {"palimo9://open?link=C%3A%5Ca.pdf"}, QSize()},
        {{"--unknown", "/a.pdf", "/b.pdf"}, {"/a.pdf", "/b.pdf"}, QSize()},
        {{"/a.pdf", "palimo9://open?x", "/c d.pdf"}, {"/a.pdf", "palimo9://open?x", "/c d.pdf"}, QSize()},
    };
    for (const auto& c : cases) {
        // The program name takes the first place, and no case expects it among the files.
        const StartupArguments parsed =
            parseStartupArguments(QStringList{QStringLiteral("palimo")} + c.arguments);
        EXPECT_EQ(parsed.files, c.files) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.windowSize, c.size) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.hasWindowSize(), c.size.isValid());
    }
}
