// Saving a translation as text: the block file cut into blocks and deciphered, the key index of
// its script, the flowing result in member order, the save dialog's proposal, and failures that
// write nothing.
#include "translationwindow.h"

#include "dialoganswers.h"
#include "document/translation/translationtext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

using namespace translationtest;

namespace {

class TranslationExportTest : public TranslationWindowTest {
protected:
    // Writes the block file and the script of the folder md5 + suffix below the root.
    QString writeBlocks(const QString& folderName, const QString& blocks,
                        const QByteArray& script = "var s = {\n  \"keyIndex\":2,\n};\n") {
        const QString folder = g_translateRootDir + "/" + folderName;
        writeFile(folder + "/translatedText.txt", blocks.toUtf8());
        if (!script.isNull())
            writeFile(folder + "/text/textStruct.js", script);
        return folder;
    }

    // saveToTxt with the save dialog answered by target; the text written, or null.
    QString save(const QString& folderName, int versionBit, bool* ok = nullptr) {
        ScopedDialogAnswers answers;
        const QString target = dir.filePath("out.txt");
        QFile::remove(target);
        answers.push(target);
        const bool saved = MdiChild::saveToTxt("paper", folderName, versionBit, nullptr);
        if (ok)
            *ok = saved;
        return QFile::exists(target) ? readText(target) : QString();
    }
};

} // namespace

TEST_F(TranslationExportTest, BlocksAreCutAfterEachRunOfEqualsSigns) {
    // 15 bytes of plain text give one block of ciphertext ("=="), 17 give two ("=").
    const QString a = QString(14, 'a') + "1";
    const QString b = QString(17, 'b');
    const QString blockA = encipher(a, 2);
    const QString blockB = encipher(b, 2);
    ASSERT_TRUE(blockA.endsWith("==") && blockB.endsWith("=") && !blockB.endsWith("=="));
    writeBlocks("md5", blockA + blockB + encipher("末句", 2));
    bool ok = false;
    EXPECT_EQ(save("md5", 1, &ok), a + b + QStringLiteral("末句"));
    EXPECT_TRUE(ok);
}

TEST_F(TranslationExportTest, ABlockWithoutEqualsSignsRunsOnIntoTheNext) {
    // 32 bytes of plain text give 48 bytes of ciphertext: no "=" at the end. Both are
    // deciphered as one, so the first block's completion stays inside the text.
    const QString first = QString(32, 'f');
    const QString block = encipher(first, 2);
    ASSERT_FALSE(block.endsWith("="));
    writeBlocks("md5_Enhanced", block + encipher("next", 2));
    EXPECT_EQ(save("md5_Enhanced", 2), first + QString(16, QChar(16)) + "next");
}

TEST_F(TranslationExportTest, TheKeyIndexComesFromTheScriptAndIsZeroWithoutItsLine) {
    writeBlocks("md5", encipher("key zero", 0), "var s = {};\n");
    EXPECT_EQ(save("md5", 1), QStringLiteral("key zero"));
    EXPECT_EQ(readTranslateKeyIndex(dir.filePath("missing.js")), -1);
}

TEST_F(TranslationExportTest, AMissingScriptOrABadBlockWritesNothing) {
    bool ok = true;
    writeBlocks("md5", encipher("text", 2), QByteArray());
    EXPECT_TRUE(save("md5", 1, &ok).isNull());
    EXPECT_FALSE(ok);

    // A key index outside the list, and a block whose completion count is damaged.
    writeBlocks("md5", encipher("text", 2), "\"keyIndex\":12,\n");
    EXPECT_TRUE(save("md5", 1, &ok).isNull());
    EXPECT_FALSE(ok);
    QByteArray damaged = AesCipher().encode(QByteArray(15, 'x') + char(0),
                                            testKeys().at(2).toLatin1()).value();
    damaged.chop(16); // drop the completion block: the last byte read as a count is 0
    writeBlocks("md5", encipher("good", 2) + QString::fromLatin1(damaged.toBase64()));
    EXPECT_TRUE(save("md5", 1, &ok).isNull());
    EXPECT_FALSE(ok);
}

TEST_F(TranslationExportTest, FlowingResultsFollowTheMemberOrderAndTheLayout) {
    const QByteArray json = R"({
        "9": {"elements": [{"original_text": "nine", "translated_text": "九"}]},
        "10": {"elements": [{"original_text": "ten", "translated_text": "十"},
                            {"original_text": "", "translated_text": ""},
                            {"original_text": "", "translated_text": "只有译文"}]}
    })";
    writeFile(g_translateRootDir + "/md5_Flow/translation_results.json", json);
    EXPECT_EQ(save("md5_Flow", 8), QStringLiteral("十\n\n只有译文\n\n九\n\n"));
    EXPECT_EQ(save("md5_Flow", 4),
              QStringLiteral("ten\n\n十\n\n\n\n只有译文\n\nnine\n\n九\n\n"));

    writeFile(g_translateRootDir + "/md5_Flow/translation_results.json", "[1, 2");
    bool ok = true;
    EXPECT_TRUE(save("md5_Flow", 8, &ok).isNull());
    EXPECT_FALSE(ok);
    QFile::remove(g_translateRootDir + "/md5_Flow/translation_results.json");
    EXPECT_TRUE(save("md5_Flow", 8, &ok).isNull());
    EXPECT_FALSE(ok);
}

TEST_F(TranslationExportTest, TheSaveDialogProposesTheTranslationNameInThePalimoFolder) {
    ScopedDialogAnswers answers;
    QString path;
    EXPECT_FALSE(MdiChild::askTranslateSavePath("paper", "txt", path, nullptr));
    ASSERT_EQ(answers.requests().size(), 1);
    const ModalRequest& r = answers.requests().first();
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/palimo";
    EXPECT_EQ(r.title, QStringLiteral("选择下载位置"));
    EXPECT_EQ(r.folder, QDir::cleanPath(folder + "/paper[全文翻译].txt"));
    EXPECT_EQ(r.filter, QStringLiteral("可用文件类型 (*.txt)"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(TranslationExportTest, ThePagesSaveRequestWritesTheShownVersionAndReplies) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    writeBlocks(w->fileMd5() + "_Enhanced", encipher("整篇译文", 2));
    ShowUrlForm* form = showTranslation(w);
    QSignalSpy replies(form, &ShowUrlForm::sigSendMessageToJS);
    ScopedDialogAnswers answers;
    const QString target = dir.filePath("saved.txt");
    answers.push(target);
    call(form, "saveToFile", {"unused", "TXT", "onSaved"});
    EXPECT_EQ(readText(target), QStringLiteral("整篇译文"));
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies.first().at(0).toString(), QStringLiteral("onSaved"));
    EXPECT_TRUE(QJsonDocument::fromJson(replies.first().at(1).toString().toUtf8())
                    .object()
                    .value("result")
                    .toBool());
    EXPECT_EQ(answers.requests().first().folder.section('/', -1),
              QStringLiteral("paper[全文翻译].txt"));
}
