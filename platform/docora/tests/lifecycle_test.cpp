// Start and shut-down, options, the trace file, and documents used from several threads.
#include "testdocs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace docoratest;

namespace {

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(DocoraLifecycle, StartAndShutDownAreCounted)
{
    docora_125(); // at 0: nothing
    docora_204();
    docora_204();
    docora_125(); // inner pair (a library inside the program's pair)
    void* doc = openPdf(samplePdf());
    int w, h, stride;
    unsigned char* data = docora_360(doc, 2, 50, 72, 200, &w, &h, &stride);
    EXPECT_NE(data, nullptr);
    docora_365(0, data);
    docora_125(); // real shut-down: documents stay usable
    EXPECT_EQ(docora_9(doc), 3);
    data = docora_360(doc, 2, 50, 72, 200, &w, &h, &stride);
    EXPECT_NE(data, nullptr);
    docora_365(0, data);
    docora_7(doc);
    docora_125();
}

// Fails to open the broken file in a context of its own, which the engine writes to its log.
void openBrokenForTheLog()
{
    void* ctx = docora_6();
    DocoraOpenBlock blk{};
    blk.size = 728;
    blk.context = ctx;
    std::u16string p = u16(brokenPdf());
    EXPECT_EQ(docora_274(p.c_str(), &blk), nullptr);
    docora_8(ctx);
}

TEST(DocoraLifecycle, OptionsAndLogFile)
{
    std::string log = tempPath("zek.log");
    docora_344(log.c_str(), 5);
    EXPECT_EQ(docora_81("UnknownOption", 3), 0);
    EXPECT_EQ(docora_81(nullptr, 3), 0);
    std::string cache = tempPath("picture-cache");
    docora_336(500 << 20, 1000, cache.c_str(), 1, 512 << 20, 2000);
    openBrokenForTheLog();
    docora_344("", 0);
    EXPECT_NE(readFile(log).find("broken.pdf"), std::string::npos);
    EXPECT_EQ(readFile(cache), ""); // it is a folder now
    std::ifstream folder(cache);
    EXPECT_TRUE(folder.good());
}

// A log path someone else prepared as a link must not make the engine append to the link's target.
TEST(DocoraLifecycle, LogFileIsOwnerOnlyAndNeverFollowsALink)
{
    const std::string target = tempPath("victim.txt");
    { std::ofstream(target) << "precious\n"; }
    const std::string link = tempPath("linked-zek.log");
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string plain = tempPath("plain-zek.log");
    ::unlink(plain.c_str());
    for (const std::string& log : {link, plain}) {
        docora_344(log.c_str(), 5);
        openBrokenForTheLog();
        docora_344("", 0);
    }
    EXPECT_EQ(readFile(target), "precious\n");
    struct stat info {};
    ASSERT_EQ(::stat(plain.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(readFile(plain).find("broken.pdf"), std::string::npos);
}

// A program may end with a document open, a render running and a writer unfinished: it ends
// with its own status, not with a crash in the engine's clean-up at exit.
TEST(DocoraExit, AProgramEndingWithObjectsOpenExitsCleanly)
{
    const std::string document = samplePdf();
    for (const char* how : {"return", "exit", "render", "writer"}) {
        SCOPED_TRACE(how);
        char* args[] = {const_cast<char*>(DOCORA_EXIT_HELPER), const_cast<char*>(how),
                        const_cast<char*>(document.c_str()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, DOCORA_EXIT_HELPER, nullptr, nullptr, args, environ), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

TEST(DocoraTrace, RecordsEveryCallWithArgumentsAndResult)
{
    std::string trace = tempPath("calls.trace");
    setenv("DOCORA_TRACE", trace.c_str(), 1);
    void* doc = openPdf(samplePdf());
    int wh[2];
    docora_36(doc, 2, wh, 0);
    docora_9(doc);
    docora_81("MaxPredrawThread", 5);
    docora_81("MaxPredrawThread", 2);
    docora_7(doc);
    unsetenv("DOCORA_TRACE");
    docora_9(doc);

    std::vector<std::string> got = lines(trace);
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0].rfind("6 -> 0x", 0), 0u);
    EXPECT_EQ(got[1].rfind("274 \"" + samplePdf() + "\" {d802000001010400", 0), 0u) << got[1];
    std::ostringstream handle;
    handle << doc;
    EXPECT_NE(got[1].find(" -> " + handle.str()), std::string::npos);
    EXPECT_EQ(got[2].rfind("8 0x", 0), 0u);
    EXPECT_EQ(got[3], "36 " + handle.str() + " 2 0 -> 0 out={409c000030750000}");
    EXPECT_EQ(got[4], "9 " + handle.str() + " -> 3");
    EXPECT_EQ(got[5], "81 \"MaxPredrawThread\" 5 -> 0");
    EXPECT_EQ(got[7], "7 " + handle.str() + " -> void");
}

// The trace holds document paths: a link planted at its path is not followed, and a new trace is
// the owner's only whatever the umask.
TEST(DocoraTrace, IsOwnerOnlyAndNeverFollowsALink)
{
    const std::string target = tempPath("trace-victim.txt");
    { std::ofstream(target) << "precious\n"; }
    const std::string link = tempPath("linked.trace");
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string plain = tempPath("plain.trace");
    ::unlink(plain.c_str());
    const mode_t previousMask = ::umask(0);
    for (const std::string& trace : {link, plain}) {
        setenv("DOCORA_TRACE", trace.c_str(), 1);
        docora_81("MaxPredrawThread", 2);
        unsetenv("DOCORA_TRACE");
    }
    ::umask(previousMask);
    EXPECT_EQ(readFile(target), "precious\n");
    struct stat info {};
    ASSERT_EQ(::stat(plain.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(lines(plain), std::vector<std::string>({"81 \"MaxPredrawThread\" 2 -> 0"}));
}

TEST(DocoraMalformed, DamagedFilesFailWithoutCrashing)
{
    std::string pdf = readFile(samplePdf());
    std::vector<std::string> damaged = {
        pdf.substr(0, pdf.size() / 2),       // cut in half: repaired or refused
        pdf.substr(0, 40),                   // header only
        std::string("%PDF-1.4\n") + std::string(3000, '\x7f'),
    };
    std::string flipped = pdf;
    for (size_t i = 200; i < flipped.size(); i += 97)
        flipped[i] = char(flipped[i] ^ 0x5A);
    damaged.push_back(flipped);
    for (size_t k = 0; k < damaged.size(); ++k) {
        std::string path = tempPath("damaged" + std::to_string(k) + ".pdf");
        writeFile(path, damaged[k]);
        void* doc = openPdf(path);
        if (!doc)
            continue;
        // Whatever opened must answer every entry without crashing.
        for (int page = 1; page <= docora_9(doc); ++page) {
            int w, h, stride;
            docora_365(0, docora_360(doc, page, 50, 72, 200, &w, &h, &stride));
            std::vector<char16_t> buf(1024);
            docora_17(doc, page, buf.data(), 1024);
            docora_335(docora_334(doc, page));
            docora_59(doc, page);
        }
        docora_252(doc, nullptr, nullptr, nullptr);
        docora_7(doc);
    }
}

std::atomic<int> g_stressPictures{0};
int countAndFree(int code, void* record)
{
    if (code == 15) {
        DocoraPictureRec rec;
        std::memcpy(&rec, record, sizeof rec);
        docora_365(0, rec.data);
        ++g_stressPictures;
    }
    return 0;
}

TEST(DocoraStress, OpenRenderAndCloseFromSeveralThreads)
{
    docora_204();
    docora_342(countAndFree);
    docora_81("MaxPredrawThread", 3);
    void* shared = openPdf(samplePdf());
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                void* own = openPdf(samplePdf());
                for (void* doc : {own, shared}) {
                    for (int page = 1; page <= 3; ++page) {
                        int zoom = 30 + 10 * t + round;
                        docora_363(doc, page | 0x30000, 0, &zoom, 72, 1, t & 1);
                        int w, h, stride;
                        unsigned char* data = docora_360(doc, page, 40, 72, 200, &w, &h, &stride);
                        if (!data)
                            ++failures;
                        docora_365(0, data);
                        std::vector<char16_t> buf(256);
                        docora_17(doc, page, buf.data(), 256);
                    }
                }
                docora_7(own); // while its renders may be queued or running
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    docora_7(shared);
    docora_125(); // joins the workers: every delivered picture was freed by the callback
    docora_342(nullptr);
    docora_81("MaxPredrawThread", 2);
    EXPECT_EQ(failures, 0);
    EXPECT_GT(g_stressPictures, 0);
}

} // namespace
