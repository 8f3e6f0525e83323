// The association steps on a stand-in registry with a recorded tool: the installation test,
// the per-user classes, the tool's argument lists in order, and the single-type switch.
#include "memoryregistry.h"
#include "dialoganswers.h"
#include "shell/settings/fileassociation.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::MemoryRegistry;

// Each test drives a FileAssociation whose registry lives in memory and whose program folder is a
// temporary directory. The runner set in the fixture stores the argument lists handed to the tool,
// so nothing is started and the order can be compared. What a test prepares first decides the path
// taken: the installation path in the machine hive, an empty tool file in the folder, and answers
// queued before the call that asks. Results are then read from the registry map, the recorded runs
// and the recorded questions.
const QStringList kSuffixes{"zek", "wem", "zq", "vri", "pdf", "epub", "ykt", "ofd"};
// Parallel to kSuffixes by index, so an entry added to one list needs its partner at the same
// place in the other.
const QStringList kProgIds{"palimo90.ZEK", "palimo90.WEM", "palimo90.ZQ", "palimo90.VRI",
                           "palimo90.PDF", "palimo90.EPUB", "palimo90.YKT", "palimo90.OFD"};

class FileAssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        assoc.setToolRunner([this](const QString& program, const QList<QStringList>& lists) {
            EXPECT_EQ(program, assoc.toolPath());
            runs << lists;
        });
    }
    // An empty file is enough, since the runner replaces the real start.
    void installTool() {
        QFile tool(dir.filePath("SFTA.exe"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    }
    void setInstallPath(const QString& path) {
        registry.setValue(Registry::LocalMachine, "SOFTWARE/palimo_PC/InstPath", path);
    }

    QTemporaryDir dir;
    MemoryRegistry registry;
    // Built from registry and dir, so both must stay declared above it: members are constructed in
    // declaration order.
    FileAssociation assoc{registry, dir.path(), kSuffixes, kProgIds, nullptr};
    QList<QList<QStringList>> runs;
    ScopedDialogAnswers answers;
};

TEST_F(FileAssociationTest, NoInstallationFolderWarnsAndChangesNothing) {
    QString title;
    answers.push([&title](const ModalRequest& r) {
        title = r.dialog ? r.dialog->windowTitle() : QString();
        return QVariant(int(QMessageBox::Ok));
    });
    EXPECT_FALSE(assoc.associate());
    EXPECT_EQ(title, "应用程序未正确安装");
    EXPECT_TRUE(registry.values.isEmpty());
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(FileAssociationTest, InstallationFolderDifferingOnlyInCaseAsksNothing) {
    // Only the letter case differs from the program folder, and that must count as the same place.
    setInstallPath(QDir::toNativeSeparators(dir.path()).toUpper());
    installTool();
    EXPECT_TRUE(assoc.associate());
    EXPECT_TRUE(answers.requests().isEmpty());
    EXPECT_EQ(registry.value(Registry::CurrentUser, "Software/Classes/.epub/Default").toString(),
              "palimo90.EPUB");
    EXPECT_TRUE(registry.values.contains(
        qMakePair(int(Registry::CurrentUser), QString("Software/Classes/.zq/OpenWithProgIds/palimo90.ZQ"))));
    // The command takes the folder as the program gave it, not the upper-cased installation path,
    // and keeps two spaces before the quoted argument.
    EXPECT_EQ(registry.value(Registry::CurrentUser,
                             "Software/Classes/palimo90.ZEK/shell/Open/Command/Default")
                  .toString(),
              QDir::toNativeSeparators(dir.path()) + "\\palimo.exe  \"%1\"");
    ASSERT_EQ(runs.size(), 1);
    // Only the first four types go through the tool here, each as a class and suffix pair without
    // a switch.
    EXPECT_EQ(runs[0], (QList<QStringList>{{"palimo90.ZEK", ".zek"},
                                           {"palimo90.WEM", ".wem"},
                                           {"palimo90.ZQ", ".zq"},
                                           {"palimo90.VRI", ".vri"}}));
    EXPECT_FALSE(assoc.isAssociated()) << "the classes root is the system's to merge";
    for (int i = 0; i < kSuffixes.size(); ++i)
        registry.setValue(Registry::ClassesRoot, "." + kSuffixes[i] + "/Default", kProgIds[i]);
    EXPECT_TRUE(assoc.isAssociated());
}

TEST_F(FileAssociationTest, AnotherInstallationFolderAsksFirst) {
    setInstallPath("C:\\Program Files\\palimo");
    answers.push(int(QMessageBox::Cancel));
    EXPECT_FALSE(assoc.associate());
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].title, "应用程序路径和安装路径冲突");
    EXPECT_TRUE(answers.requests()[0].text.contains("安装路径: C:\\Program Files\\palimo \n"));
    // The one value is the installation path set above, so cancelling wrote nothing.
    EXPECT_EQ(registry.values.size(), 1);
    answers.push(int(QMessageBox::Ok));
    EXPECT_TRUE(assoc.associate());
    EXPECT_TRUE(runs.isEmpty()) << "no tool in the program folder";
}

TEST_F(FileAssociationTest, AllFormatsRunTheToolInItsOrder) {
    setInstallPath(QDir::toNativeSeparators(dir.path()));
    EXPECT_EQ(assoc.setAssociation("allFormat", true), 1);
    EXPECT_TRUE(runs.isEmpty()) << "without the tool nothing else happens";
    installTool();
    EXPECT_EQ(assoc.setAssociation("allFormat", true), 1);
    EXPECT_EQ(assoc.setAssociation("allFormat", false), 1);
    ASSERT_EQ(runs.size(), 2);
    const QString exe = assoc.programExe();
    QStringList order;
    for (const QStringList& args : runs[0]) {
        ASSERT_EQ(args.size(), 4);
        EXPECT_EQ(args[0], "-r");
        EXPECT_EQ(args[1], exe);
        // The suffix keeps its dot, so ".zek" gives "palimo90" + ".ZEK".
        EXPECT_EQ(args[3], "palimo90" + args[2].toUpper());
        order << args[2];
    }
    // Not the order of kSuffixes: .vri comes second and .ykt goes before .pdf.
    EXPECT_EQ(order.join(' '), ".zek .vri .wem .zq .ykt .pdf .epub .ofd");
    EXPECT_EQ(runs[1][0], (QStringList{"-u", "palimo90.ZEK", ".zek"}));
    EXPECT_EQ(runs[1][7], (QStringList{"-u", "palimo90.OFD", ".ofd"}));
}

TEST_F(FileAssociationTest, SingleTypeSetsTheMachineClassWhateverEnableSays) {
    // Differs from the program folder, so a call that checks the installation would have to ask.
    setInstallPath("D:\\elsewhere");
    installTool();
    // The upper-case suffix ends up under the lower-case key ".epub".
    EXPECT_EQ(assoc.setAssociation(".EPUB", false), 1);
    EXPECT_TRUE(answers.requests().isEmpty()) << "removing asks nothing";
    EXPECT_EQ(registry.value(Registry::LocalMachine, "SOFTWARE/Classes/.epub/Default").toString(),
              "palimo90.EPUB");
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(assoc.setAssociation(".zek", true), 0) << "the unanswered question cancels";
}

} // namespace
