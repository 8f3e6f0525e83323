// The result files: the page's version selector, the flowing page's script, and the refresh of
// the user's copy of the shared page resources.
#include "translationfixture.h"

using namespace translationtest;

namespace {
// Checks the static result-file helpers of Translate on real files and compares the bytes they
// leave behind. The first three tests write their input into the fixture's temporary folder or
// g_translateFileDir, call one helper and read the output back; failing input must leave existing
// files as they were. The last test uses the resources deployed beside the test executable. The
// selector text below is compared byte for byte, so its indentation counts.
const QByteArray kNewBlock =
    "\n    <div class=\"tool-line-right\">\n"
    "      <div class=\"bz\" style=\"display: flex;align-items: center;\"> 译文： <div "
    "class=\"select\" style=\"display: none;\">\n"
    "        <span class=\"selected\">原版阅读</span>\n"
    "        <ul>\n"
    "          <li id=\"2\" name=\"原版阅读\">原版阅读</li>\n"
    "          <li id=\"4\" name=\"流式阅读-左右对照\">流式阅读-左右对照</li>\n"
    "          <li id=\"3\" name=\"流式阅读-上下对照\">流式阅读-上下对照</li>\n"
    "          <li id=\"1\" name=\"旧版译文\">旧版译文</li>\n"
    "        </ul>\n"
    "      </div>\n"
    "    </div>\n";
} // namespace

class TranslateResultsTest : public TranslationTest {};

TEST_F(TranslateResultsTest, ReplaceHtmlPartNeedsTheExactBlock) {
    const QString page = dir.filePath("compare.html");
    // Two selectors on one page show that each occurrence is replaced, not just the first.
    writeFile(page, "<body>" + kOldBlock + "<p>x</p>" + kOldBlock + "</body>");
    // Source and destination are the same path, as in finishUnpack, so the page has to be read
    // completely before it is written.
    ASSERT_TRUE(Translate::replaceHtmlPart(page, page));
    EXPECT_EQ(readFile(page), "<body>" + kNewBlock + "<p>x</p>" + kNewBlock + "</body>");

    QByteArray offByOne = kOldBlock;
    // One extra space before the list, eleven instead of ten, is enough to miss the block.
    offByOne.replace("          <ul>", "           <ul>");
    writeFile(page, "<body>" + offByOne + "</body>");
    EXPECT_FALSE(Translate::replaceHtmlPart(page, page));
    EXPECT_EQ(readFile(page), "<body>" + offByOne + "</body>");
    EXPECT_FALSE(Translate::replaceHtmlPart(dir.filePath("missing.html"), page));
}

TEST_F(TranslateResultsTest, JsonToJsFileWritesTheTitleAsAStringLiteral) {
    const QString json = dir.filePath("r.json");
    const QString js = dir.filePath("r.js");
    writeFile(json, R"({"pages": []})");
    ASSERT_TRUE(Translate::jsonToJsFile("a\"b</script>", json, js));
    const QByteArray text = readFile(js);
    // The quote in the title has to come out as a backslash and a quote, or it would end the
    // script's string early.
    EXPECT_TRUE(text.startsWith("let FlowTitle = \"a\\\"b</script>\";\nlet FlowData = {"));
    EXPECT_TRUE(text.endsWith("}\n;\n"));

    // A broken JSON file leaves the old script as it was.
    writeFile(json, "{broken");
    EXPECT_FALSE(Translate::jsonToJsFile("t", json, js));
    EXPECT_EQ(readFile(js), text);
    EXPECT_FALSE(Translate::jsonToJsFile("t", dir.filePath("none.json"), js));
}

TEST_F(TranslateResultsTest, InitTranslateRefreshesOnlyAMissingOrOutdatedCopy) {
    const QString program = dir.filePath("program");
    const QString shipped = program + "/TranslateCommon";
    const QString user = g_translateFileDir + "/TranslateCommon";
    const auto version = [](const char* v, const char* date, const char* md5) {
        // The first piece is a QByteArray because two char pointers cannot be joined with +.
        return QByteArray("{\"version\": \"") + v + "\", \"date\": \"" + date + "\", \"md5\": \"" +
               md5 + "\"}";
    };
    writeFile(shipped + "/translateVersion", version("1.2", "2026-01-01", "aaa"));
    writeFile(shipped + "/imgs/a.svg", "<svg/>");
    writeFile(shipped + "/script/a.js", "new script");

    // The shipped package lacks "style": nothing is copied.
    Translate::initTranslate(program);
    // The fixture removed g_translateFileDir before the test, so a version file here could only
    // come from this call.
    EXPECT_FALSE(QFile::exists(user + "/translateVersion"));

    writeFile(shipped + "/style/a.css", "body {}");
    Translate::initTranslate(program); // no user copy yet
    EXPECT_EQ(readFile(user + "/script/a.js"), "new script");

    struct Case {
        const char* name;
        QByteArray userVersion;
        bool refreshed;
    };
    // The shipped copy is 1.2 with md5 aaa. A user copy at 1.3 is kept, one at 1.1 is replaced,
    // and at equal versions a different md5 alone forces the refresh. In the last case the version
    // is a number and the other members are absent, which counts as outdated.
    const QList<Case> cases = {
        {"up to date", version("1.2", "2026-01-01", "aaa"), false},
        {"newer", version("1.3", "2026-02-01", "aaa"), false},
        {"equal versions, other md5", version("1.2", "2026-01-01", "bbb"), true},
        {"older", version("1.1", "2026-01-01", "aaa"), true},
        {"unreadable members", "{\"version\": 2}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(user + "/translateVersion", c.userVersion);
        writeFile(user + "/script/a.js", "user's script");
        writeFile(user + "/script/extra.js", "left over");
        Translate::initTranslate(program);
        EXPECT_EQ(readFile(user + "/script/a.js"), c.refreshed ? "new script" : "user's script");
        // The extra file tells a replaced folder from a merged one: after a refresh it must be
        // gone.
        EXPECT_EQ(QFile::exists(user + "/script/extra.js"), !c.refreshed);
    }
}

TEST_F(TranslateResultsTest, TheShippedPagesStandBesideTheProgram) {
    const QString app = QCoreApplication::applicationDirPath();
    for (const char* part : {"translateVersion", "imgs", "script", "style"})
        EXPECT_TRUE(QFileInfo::exists(app + "/TranslateCommon/" + part)) << part;
    EXPECT_TRUE(QFileInfo::exists(app + "/TranslateConfig/Flow/flowing_translation_horizontal.html"));

    // The flowing page's copy into a result folder.
    const QString folder = dir.filePath("result_Flow");
    ASSERT_TRUE(Translate::CopyHTMLConfigFiles(folder, app + "/TranslateConfig/Flow"));
    EXPECT_TRUE(QFile::exists(folder + "/flowing_translation_horizontal.html"));
    // The destination exists by now, so the false comes from the missing source.
    EXPECT_FALSE(Translate::CopyHTMLConfigFiles(folder, dir.filePath("no-such-folder")));
}
