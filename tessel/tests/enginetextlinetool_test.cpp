// tessel_textline run as a user runs it, with every kind of output path: its standard output
// stays empty; a regular file gets the XML; a FIFO's reader gets all of it and a device takes
// it, both staying what they were; a folder fails the run and is left as it was. What another
// user planted at the name gets nothing: a link is replaced by the result, never written
// through, and their FIFO fails the run.
#include "exportfixture.h"
#include "plantedtargets.h"
#include "specialfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef TESSEL_TEXTLINE_PROGRAM

namespace {

using exporttest::Attributes;
using exporttest::ReadBytes;
using exporttest::TempFolder;

enum class Kind { File, Fifo, NullDevice, Folder };

struct Case {
    const char* name;
    Kind kind;
    int status;  // the program's exit status
    mode_t type; // S_IFMT bits of what the output path holds afterwards
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"File", Kind::File, 0, S_IFREG},
    {"Fifo", Kind::Fifo, 0, S_IFIFO},
    {"NullDevice", Kind::NullDevice, 0, S_IFCHR},
    {"Folder", Kind::Folder, 1, S_IFDIR},
};

// Runs the program over pdf into out, its standard output and error into files of dir; the
// exit status, or -1 when it did not exit normally.
int RunTool(const TempFolder& dir, const std::string& pdf, const std::string& out) {
    const std::string program = TESSEL_TEXTLINE_PROGRAM;
    const std::string stdoutPath = dir / "stdout", stderrPath = dir / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>(pdf.c_str()),
                            const_cast<char*>(out.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class TextLineTool : public ::testing::TestWithParam<Case> {};

TEST_P(TextLineTool, WritesNothingButItsOutputAndKeepsWhatIsNoFile) {
    const Case& c = GetParam();
    TempFolder dir;
    const std::string pdf = dir / "in.pdf";
    testsupport::PdfFixture fixture;
    exporttest::EnglishPages(fixture, 3);
    fixture.save(pdf);
    const std::string out = dir / "out.xml";
    switch (c.kind) {
    case Kind::File:
        break;
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
        break;
    case Kind::NullDevice: {
        std::string why;
        if (!testsupport::makeNullDevice(out, &why))
            GTEST_SKIP() << "no null device stand-in: " << why;
        break;
    }
    case Kind::Folder:
        ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
        break;
    }
    std::unique_ptr<testsupport::FifoReader> reader;
    if (c.kind == Kind::Fifo)
        reader = std::make_unique<testsupport::FifoReader>(out);

    EXPECT_EQ(RunTool(dir, pdf, out), c.status) << ReadBytes(dir / "stderr");
    EXPECT_EQ(ReadBytes(dir / "stdout"), "");

    std::string written;
    if (c.kind == Kind::File)
        written = ReadBytes(out);
    if (reader)
        written = reader->finish();
    if (c.kind == Kind::File || c.kind == Kind::Fifo) {
        CMarkup xml(written);
        EXPECT_EQ(Attributes(xml, "Pages/Page", "pageNum"),
                  (std::vector<std::string>{"1", "2", "3"}));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
}

INSTANTIATE_TEST_SUITE_P(Outputs, TextLineTool, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

class TextLineToolPlanted : public ::testing::TestWithParam<testsupport::Plant> {};

TEST_P(TextLineToolPlanted, NothingIsWrittenThroughWhatWasPlantedAtTheOutputName) {
    TempFolder dir;
    const std::string pdf = dir / "in.pdf";
    testsupport::PdfFixture fixture;
    exporttest::EnglishPages(fixture, 2);
    fixture.save(pdf);
    const std::string out = dir / "out.xml";
    testsupport::Planted planted(GetParam(), out, dir / "victim");
    if (!planted.ready())
        GTEST_SKIP() << planted.why();

    const int status = RunTool(dir, pdf, out);
    EXPECT_EQ(planted.harm(), "");
    if (GetParam() == testsupport::Plant::ForeignFifo) {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(planted.atPath(), "fifo");
        return;
    }
    EXPECT_EQ(status, 0) << ReadBytes(dir / "stderr");
    EXPECT_EQ(planted.atPath(), "file");
    CMarkup xml(ReadBytes(out));
    EXPECT_EQ(Attributes(xml, "Pages/Page", "pageNum"), (std::vector<std::string>{"1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Plants, TextLineToolPlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

} // namespace

#endif
