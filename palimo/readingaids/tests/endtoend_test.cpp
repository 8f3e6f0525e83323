// The built palimo, run headless in a home of its own, opens a generated two-page PDF given on
// its command line; the background analysis runs the built runnel and leaves the three result
// files in the cache folders, named after the document's MD5.
#include "readingaidstest.h"

#include <childprocesses.h>
#include <pdffixture.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace readingaidstest;

TEST(ReadingAidsEndToEnd, OpeningADocumentLeavesTheThreeResults) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath("home");
    QDir().mkpath(home);
    QDir().mkpath(root.filePath("run"));
    QDir().mkpath(root.filePath("tmp"));
    QFile::setPermissions(root.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString pdf = root.filePath("paper.pdf");
    testsupport::PdfFixture f;
    f.addPage(595, 842);
    f.text(72, 100, 16, "A study of background analysis");
    f.text(72, 140, 11, "The first page holds the opening paragraph of the paper.");
    f.addPage(595, 842);
    f.text(72, 100, 11, "The second page continues the text.");
    f.save(pdf.toStdString());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", root.filePath("run"));
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("TMPDIR", root.filePath("tmp"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QT_QUICK_BACKEND", "software");
    env.remove("DOCORA_TRACE");
    QProcess palimo;
    palimo.setProcessEnvironment(env);
    palimo.setProcessChannelMode(QProcess::MergedChannels);
    palimo.start(QStringLiteral(PALIMO_PROGRAM), {pdf});
    ASSERT_TRUE(palimo.waitForStarted(testsupport::kEventDeadlineMs));

    const QString id = md5Of(pdf);
    const QString data = home + "/.local/share/Vosk/";
    const QStringList results = {data + "ZekFileTemp/" + id + "_datas.xml",
                                 data + "ZekFileTemp/" + id + ".xml",
                                 data + "Assistinfo/" + id + ".xml"};
    // A result can stand before its runnel has exited, and a run stopped then is dropped as
    // unfinished: the analysis is over once no child is left.
    const bool done = waitUntil([&] {
        for (const QString& file : results)
            if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
                return false;
        return palimo.state() == QProcess::Running &&
               testsupport::childProcesses(palimo.processId()).isEmpty();
    });
    palimo.terminate();
    palimo.waitForFinished(testsupport::kEventDeadlineMs);
    const QString output = QString::fromUtf8(palimo.readAll());
    ASSERT_TRUE(done) << output.toStdString();
    for (const auto& [file, tag] : {std::pair{results[0], "<CommonDatas>"},
                                    std::pair{results[1], "<root"},
                                    std::pair{results[2], "<Extract"}}) {
        const QString text = readFile(file);
        EXPECT_TRUE(text.contains(QLatin1String(tag))) << file.toStdString() << ":\n"
                                                       << text.left(400).toStdString();
    }
}
