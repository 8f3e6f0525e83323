// Saving a document at a path that holds no regular file: a FIFO's reader gets it all and a
// device takes it, both staying what they were; a folder or socket refuses and stays as it was.
#include "markup.h"
#include "markupfile.h"

#include "specialfiles.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class Kind { Fifo, NullDevice, Folder, Socket };

struct Case {
    const char* name;
    Kind kind;
    bool saved;
    mode_t type; // S_IFMT bits of what the path holds afterwards
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"Fifo", Kind::Fifo, true, S_IFIFO},
    {"NullDevice", Kind::NullDevice, true, S_IFCHR},
    {"Folder", Kind::Folder, false, S_IFDIR},
    {"Socket", Kind::Socket, false, S_IFSOCK},
};

// Many lines, more than a pipe holds at once.
CMarkup bigDocument() {
    CMarkup xml;
    xml.AddElem("Pages");
    xml.IntoElem();
    for (int i = 0; i < 5000; ++i) {
        xml.AddElem("Page");
        xml.SetAttrib("pageNum", i);
        xml.SetAttrib("text", "a line of the page that is long enough");
    }
    xml.OutOfElem();
    return xml;
}

class MarkupFileAt : public ::testing::TestWithParam<Case> {
protected:
    testsupport::TempFolder m_folder{"markupfile-"};
    const std::string m_path = m_folder / "out.xml";
    int m_socket = -1;
    ~MarkupFileAt() override {
        if (m_socket >= 0)
            ::close(m_socket);
    }
};

TEST_P(MarkupFileAt, WritesIntoStreamsAndRefusesTheRest) {
    const Case& c = GetParam();
    switch (c.kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
        break;
    case Kind::NullDevice: {
        std::string why;
        if (!testsupport::makeNullDevice(m_path, &why))
            GTEST_SKIP() << "no null device stand-in: " << why;
        break;
    }
    case Kind::Folder:
        ASSERT_TRUE(std::filesystem::create_directory(m_path));
        break;
    case Kind::Socket: {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(m_path.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, m_path.c_str());
        ASSERT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
    }
    }
    std::unique_ptr<testsupport::FifoReader> reader;
    if (c.kind == Kind::Fifo)
        reader = std::make_unique<testsupport::FifoReader>(m_path);

    const CMarkup xml = bigDocument();
    EXPECT_EQ(xml.Save(m_path), c.saved);

    if (reader)
        EXPECT_EQ(reader->finish(), xml.GetDoc());
    struct stat st {};
    ASSERT_EQ(::lstat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MarkupFileAt, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// A new file takes 0666 less the umask, as every file the user makes; one of the user's that is
// replaced keeps its own mode whatever the umask.
TEST(MarkupFileMode, ANewFileTakesTheUmaskAReplacedOneKeepsItsMode) {
    const struct {
        mode_t umask;
        bool replaced;
        mode_t mode;
    } cases[] = {{077, false, 0600}, {022, false, 0644}, {002, false, 0664}, {077, true, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.umask) + (c.replaced ? " replaced" : " new"));
        testsupport::TempFolder folder("markupfile-");
        const std::string path = folder / "out.xml";
        if (c.replaced) {
            CMarkup old;
            old.AddElem("Old");
            ASSERT_TRUE(old.Save(path));
            ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        }
        const mode_t previous = ::umask(c.umask);
        const bool saved = bigDocument().Save(path);
        ::umask(previous);
        EXPECT_TRUE(saved);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}

} // namespace
