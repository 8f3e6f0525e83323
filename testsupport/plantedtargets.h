// What another local user plants at the name a writer is about to save under, for the tests of
// every writer: a link to nothing (the writer would create the file it names), a link to an
// existing file (the writer would empty and fill it), a FIFO of another user's (the writer would
// hand that user the content), and another user's link to the null device (the writer would
// write nothing and say it saved). Plain C++ and GoogleTest, no Qt.
//
//   testsupport::Planted planted(testsupport::Plant::ForeignFifo, target, folder + "/victim");
//   if (!planted.ready()) GTEST_SKIP() << planted.why();
//   ... run the writer onto target ...
//   EXPECT_EQ(planted.harm(), "");   // nothing written through the link or into the FIFO
//
// The other user is "nobody" (65534): giving a file away needs root, so ready() is false with
// the reason when the tests run as anyone else. The device is a stand-in with the null device's
// numbers (specialfiles.h), the system's as the real one is.
#pragma once

#include "specialfiles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

enum class Plant { DanglingLink, LinkToFile, ForeignFifo, ForeignLinkToDevice };

inline const char* plantName(Plant plant) {
    switch (plant) {
    case Plant::DanglingLink:
        return "DanglingLink";
    case Plant::LinkToFile:
        return "LinkToFile";
    case Plant::ForeignFifo:
        return "ForeignFifo";
    case Plant::ForeignLinkToDevice:
        return "ForeignLinkToDevice";
    }
    return "?";
}

inline void PrintTo(Plant plant, std::ostream* out) {
    *out << plantName(plant);
}

// For the writers' tests, one instance per plant, named after it:
//   INSTANTIATE_TEST_SUITE_P(Plants, Suite, testsupport::everyPlant(),
//                            testsupport::plantTestName);
inline ::testing::internal::ParamGenerator<Plant> everyPlant() {
    static const Plant all[] = {Plant::DanglingLink, Plant::LinkToFile, Plant::ForeignFifo,
                                Plant::ForeignLinkToDevice};
    return ::testing::ValuesIn(all);
}

inline std::string plantTestName(const ::testing::TestParamInfo<Plant>& info) {
    return plantName(info.param);
}

constexpr uid_t kOtherUser = 65534;
constexpr const char* kVictimText = "victim's own file\n";

class Planted {
public:
    // Plants at path; a link names victim (created for LinkToFile and ForeignLinkToDevice, left
    // missing otherwise).
    Planted(Plant plant, const std::string& path, const std::string& victim)
        : m_plant(plant), m_path(path), m_victim(victim) {
        switch (plant) {
        case Plant::DanglingLink:
            m_ready = ::symlink(victim.c_str(), path.c_str()) == 0;
            break;
        case Plant::LinkToFile:
            std::ofstream(victim, std::ios::binary) << kVictimText;
            m_ready = ::symlink(victim.c_str(), path.c_str()) == 0;
            break;
        case Plant::ForeignFifo:
            if (::geteuid() != 0) {
                m_why = "a FIFO of another user needs root to give it away";
                return;
            }
            m_ready = ::mkfifo(path.c_str(), 0666) == 0 &&
                      ::chown(path.c_str(), kOtherUser, kOtherUser) == 0;
            // The other user listens: whatever a writer sends would reach them.
            if (m_ready)
                m_reader = std::make_unique<FifoReader>(path);
            break;
        case Plant::ForeignLinkToDevice:
            if (::geteuid() != 0) {
                m_why = "a link of another user needs root to give it away";
                return;
            }
            m_ready = makeNullDevice(victim, &m_why) &&
                      ::symlink(victim.c_str(), path.c_str()) == 0 &&
                      ::lchown(path.c_str(), kOtherUser, kOtherUser) == 0;
            break;
        }
        if (!m_ready && m_why.empty())
            m_why = "could not plant " + std::string(plantName(plant)) + " at " + path;
    }

    bool ready() const { return m_ready; }
    const std::string& why() const { return m_why; }

    // Empty when the writer did no harm: nothing created or changed through a link, nothing
    // sent to the other user's FIFO, which is still there and still theirs, their link to the
    // device replaced, not followed. Else what it did.
    std::string harm() {
        struct stat st {};
        switch (m_plant) {
        case Plant::DanglingLink:
            if (::lstat(m_victim.c_str(), &st) == 0)
                return "the file the link named was created";
            break;
        case Plant::LinkToFile:
            if (read(m_victim) != kVictimText)
                return "the file the link named was written into: \"" + read(m_victim) + "\"";
            break;
        case Plant::ForeignFifo: {
            const std::string got = m_reader ? m_reader->finish() : std::string();
            if (!got.empty())
                return "the other user's FIFO received " + std::to_string(got.size()) + " bytes";
            if (::lstat(m_path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode) ||
                st.st_uid != kOtherUser)
                return "the other user's FIFO is gone";
            break;
        }
        case Plant::ForeignLinkToDevice:
            if (::lstat(m_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                return "the other user's link is still there, not replaced by the file";
            if (::lstat(m_victim.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
                return "the device the link named is gone";
            break;
        }
        return std::string();
    }

    // What the writer left at the path: "file", "link", "fifo", "missing" or "other".
    std::string atPath() const {
        struct stat st {};
        if (::lstat(m_path.c_str(), &st) != 0)
            return "missing";
        if (S_ISREG(st.st_mode))
            return "file";
        if (S_ISLNK(st.st_mode))
            return "link";
        return S_ISFIFO(st.st_mode) ? "fifo" : "other";
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    Plant m_plant;
    std::string m_path;
    std::string m_victim;
    bool m_ready = false;
    std::string m_why;
    std::unique_ptr<FifoReader> m_reader;
};

} // namespace testsupport
