// The Linux registration with stand-in freedesktop tools (small scripts that log their
// arguments) in a tools folder of the test, an installation root of its own, and its own home
// and desktop folders.
#include "dialoganswers.h"
#include "shell/settings/settingdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh temporary tree with the program, sample, tools, home and desktop, and
// points the dialog at it. Tests replace single tools or files and then check the boxes shown, the
// logged calls and the files written.
class DesktopIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // installationRoot resolves links, so with a temporary folder reached through a link the
        // expected root and paths would not match unless base is resolved too.
        base = QDir(dir.path()).canonicalPath();
        for (const char* folder : {"tools", "opt-palimo/bin", "opt-palimo/doc", "home", "Desktop"})
            QDir().mkpath(base + "/" + folder);
        writeFile(base + "/opt-palimo/doc/example.zek", "zek");
        places.toolsFolder = base + "/tools";
        places.expectedRoot = base + "/opt-palimo";
        places.programFolder = base + "/opt-palimo/bin";
        places.homeFolder = base + "/home";
        places.desktopFolder = base + "/Desktop";
        // Only named here, not created: until a test writes it, the system glob list reads as
        // empty.
        places.systemGlobs = base + "/system-globs";
        // By default the sample's type is unknown, which sends the registration on to the glob
        // files and the package.
        tool("xdg-mime", "printf 'application/octet-stream\\n'");
        // With an empty body the script ends with the log's echo, so it exits with 0.
        tool("update-mime-database", "");
        tool("xdg-desktop-menu", "");
        dialog.setDesktopPlaces(places);
    }

    static void writeFile(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // A stand-in tool that logs "name args" and then runs body.
    void tool(const QString& name, const QString& body) {
        const QString path = base + "/tools/" + name;
        // The three-argument arg fills the places in one pass, so a percent sign in body is left
        // alone. The log is appended to, so calls add up over several runs in one test, also after
        // a tool is replaced.
        writeFile(path, QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2/calls.log'\n%3\n")
                            .arg(name, base, body)
                            .toUtf8());
        // Without the execute permission the script could not be started and runTool would give
        // -1.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // No log file means that no tool ran, which gives an empty list.
    QStringList calls() const {
        QFile f(base + "/calls.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }
    // Answers the next box with OK and remembers its title and text.
    void recordBox() {
        // Queues one answer, so it has to be called before the registration that opens the box. A
        // message box run through DialogSeam::exec is read from the widget; without one, the
        // request's own title and text are used.
        answers.push([this](const ModalRequest& r) {
            auto* box = qobject_cast<QMessageBox*>(r.dialog);
            boxes << (box ? box->windowTitle() + "|" + box->text() : r.title + "|" + r.text);
            return QVariant(int(QMessageBox::Ok));
        });
    }
    QString read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Members are destroyed from the last to the first, so the answers and the dialog are gone
    // before the temporary folder is removed.
    QTemporaryDir dir;
    QString base;
    SettingDialog::DesktopPlaces places;
    SettingDialog dialog;
    ScopedDialogAnswers answers;
    QStringList boxes;
};

TEST_F(DesktopIntegrationTest, StopsWithABoxBeforeAnyTool) {
    const struct {
        const char* programFolder; // below base
        // The removal is not undone for later cases.
        bool removeSample;
        const char* box;
    } cases[] = {
        {"elsewhere/bin", false, "应用程序未正确安装|请使用正确格式安装包"},
        // A sibling whose name only begins with the expected one passes the root test.
        {"opt-palimo-old/bin", false, "错误|doc/example.zek file not found."},
        {"opt-palimo/bin", true, "错误|doc/example.zek file not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programFolder);
        boxes.clear();
        // The folder must exist: otherwise its canonical path is empty, the root test fails, and
        // the second case would show the first case's box.
        QDir().mkpath(base + "/" + c.programFolder);
        if (c.removeSample)
            QFile::remove(base + "/opt-palimo/doc/example.zek");
        places.programFolder = base + "/" + c.programFolder;
        dialog.setDesktopPlaces(places);
        recordBox();
        EXPECT_FALSE(dialog.associateFileTypes());
        EXPECT_EQ(boxes, QStringList{c.box});
        // The log is never cleared, so this covers the earlier cases too: both checks come before
        // the first runTool.
        EXPECT_TRUE(calls().isEmpty());
    }
}

TEST_F(DesktopIntegrationTest, FailingTypeQueryShowsItsErrors) {
    // Exit code 2 makes onRegisterLinux show the error output as it came, hence the newline at the
    // end of the expected text.
    tool("xdg-mime", "echo 'xdg-mime: file does not exist' >&2; exit 2");
    recordBox();
    EXPECT_FALSE(dialog.associateFileTypes());
    EXPECT_EQ(boxes, QStringList{"错误|xdg-mime: file does not exist\n"});
    // The double slash comes from joining the root, which ends in "/../", with a sample path that
    // begins with a slash.
    EXPECT_EQ(calls(), QStringList{"xdg-mime query filetype " + base +
                                   "/opt-palimo/bin/..//doc/example.zek"});
}

TEST_F(DesktopIntegrationTest, KnownTypeAsksThenWritesTheDesktopEntry) {
    tool("xdg-mime", "printf 'application/zek\\n'");
    // Cancel ends the run before createLocalDesktop and does not touch m_registrationOk.
    answers.push(int(QMessageBox::Cancel));
    EXPECT_TRUE(dialog.associateFileTypes()) << "declining is no failure";
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].title, "已关联 Zek 文件类型");
    EXPECT_EQ(answers.requests()[0].text, "Create Desktop File");
    EXPECT_FALSE(QFile::exists(base + "/Desktop/palimo.desktop"));

    answers.push(int(QMessageBox::Ok));
    EXPECT_TRUE(dialog.associateFileTypes());
    // The root keeps its "bin/.." part, so the Icon line holds it as well, while Exec names the
    // program folder directly.
    const QString root = base + "/opt-palimo/bin/../";
    EXPECT_EQ(read(base + "/Desktop/palimo.desktop"),
              "[Desktop Entry]\nType=Application\nName=palimo\nComment=palimo for Linux\n"
              "Categories=Office;Documentation;\nExec=\"" + base + "/opt-palimo/bin/" +
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                  "\" %f\nIcon=" +
                  root + "/palimo.png\n"
                  "MimeType=application/zek;application/wem;application/zq;application/vri;"
                  "application/pdf;\nTerminal=false\nX-AppImage-Version=\n");
    // The menu tool comes last because it is given the path of the entry just saved.
    EXPECT_EQ(calls().last(), "xdg-desktop-menu install --novendor " + base + "/Desktop/palimo.desktop");

    // A menu tool that refuses the entry makes the page hear "false".
    tool("xdg-desktop-menu", "echo 'refused' >&2; exit 1");
    // The entry is saved again without trouble; the false comes from runTool, which clears the
    // flag on exit code 1.
    answers.push(int(QMessageBox::Ok));
    EXPECT_FALSE(dialog.associateFileTypes());
}

// The query still answers application/octet-stream, so the glob files decide. In the second case
// the system list holds only text/plain, which lets the user's list be reached.
TEST_F(DesktopIntegrationTest, RegisteredButNotRefreshedTypeOnlyTellsTheUser) {
    const struct {
        const char* systemLine;
        const char* userLine;
        const char* box;
    } cases[] = {
        {"application/zek:*.zek", "", "system mimetype found|please reboot or run `sudo update-desktop-database`"},
        {"text/plain:*.txt", "application/zek:*.zek", "local mimetype found|please reboot or run `update-desktop-database`"},
    };
    // QFile creates no folders, so writing the globs file below would fail without this.
    QDir().mkpath(base + "/home/.local/share/mime");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.clear();
        writeFile(places.systemGlobs, QByteArray("# comment\n") + c.systemLine + "\n");
        writeFile(base + "/home/.local/share/mime/globs", QByteArray(c.userLine) + "\n");
        recordBox();
        EXPECT_TRUE(dialog.associateFileTypes());
        EXPECT_EQ(boxes, QStringList{c.box});
        // The comment line and the type line; the newline at the end adds no third one.
        EXPECT_EQ(dialog.systemMimeGlobs().size(), 2);
        EXPECT_FALSE(QFile::exists(base + "/home/.local/share/mime/packages/mirelo-zek.xml"));
    }
    // One query for each of the two cases; a call of update-mime-database would raise the count.
    EXPECT_EQ(calls().size(), 2) << "only the type queries ran";
}

// No glob file exists here, so both lists are empty and the package is installed.
TEST_F(DesktopIntegrationTest, UnknownTypeInstallsThePackageIntoTheUsersDatabase) {
    EXPECT_TRUE(dialog.associateFileTypes());
    EXPECT_TRUE(dialog.systemMimeGlobs().isEmpty()) << "a missing glob file reads as empty";
    const QString mime = base + "/home/.local/share/mime";
    // The order of the types is that of kPackageTypes and the indentation that of the XML writer's
    // settings, so a change to either has to be made here too.
    EXPECT_EQ(read(mime + "/packages/mirelo-zek.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "    <mime-type type=\"application/zek\">\n"
              "        <comment>zek file type</comment>\n"
              "        <glob pattern=\"*.zek\"/>\n"
              "    </mime-type>\n"
              "    <mime-type type=\"application/wem\">\n"
              "        <comment>wem file type</comment>\n"
              "        <glob pattern=\"*.wem\"/>\n"
              "    </mime-type>\n"
              "    <mime-type type=\"application/zq\">\n"
              "        <comment>zq file type</comment>\n"
              "        <glob pattern=\"*.zq\"/>\n"
              "    </mime-type>\n"
              "    <mime-type type=\"application/vri\">\n"
              "        <comment>vri file type</comment>\n"
              "        <glob pattern=\"*.vri\"/>\n"
              "    </mime-type>\n"
              "</mime-info>\n");
    // The tool gets the mime folder itself, not the packages folder inside it.
    EXPECT_EQ(calls().last(), "update-mime-database " + mime);
    EXPECT_FALSE(QFile::exists(base + "/Desktop/palimo.desktop")) << "not in the same run";
    tool("update-mime-database", "exit 1");
    EXPECT_FALSE(dialog.associateFileTypes());
}

} // namespace
