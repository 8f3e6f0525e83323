// Rendering: synchronous pictures (360, 321) and the asynchronous queue (363, event 15).
#include "testdocs.h"

#include "pdffixture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace docoratest;
using namespace std::chrono_literals;

namespace {

// Pixel (x, y) of an RGB buffer.
std::vector<int> pixel(const unsigned char* data, int stride, int x, int y)
{
    const unsigned char* p = data + y * stride + 3 * x;
    return {p[0], p[1], p[2]};
}

TEST(DocoraRender, SynchronousPageIsWhiteWithContent)
{
    void* doc = openPdf(samplePdf());
    docora_21(0x00C7C7C7); // reading background must not reach 360
    int w = 0, h = 0, stride = 0;
    unsigned char* data = docora_360(doc, 1, 100, 72, 200, &w, &h, &stride);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 595);
    EXPECT_EQ(h, 842);
    EXPECT_EQ(stride, (595 * 3 + 3) & ~3);
    EXPECT_EQ(pixel(data, stride, 10, 10), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(pixel(data, stride, 125, 220), (std::vector<int>{0, 0, 0})); // the filled rectangle
    docora_365(0, data);

    data = docora_360(doc, 2, 200, 96, 200, &w, &h, &stride); // 400 pt at 200 % and 96 dpi
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 1067);
    EXPECT_EQ(h, 800);
    docora_365(0, data);
    docora_21(0x00FFFFFF);
    docora_7(doc);
}

// Large pictures live in buffers the engine keeps and hands out again (some mapped on their own,
// some not): more of them alive than it keeps, all freed, then rendered again, every picture
// must come out as the first one did, with nothing of an earlier page left in it.
TEST(DocoraRender, ReusedPictureBuffersHoldOnlyTheNewPicture)
{
    void* doc = openPdf(samplePdf());
    struct Size {
        float zoom;
        int dpi;
    };
    const Size sizes[] = {{100, 72}, {300, 72}, {200, 96}, {100, 96}};
    struct Picture {
        unsigned char* data;
        int w, h, stride;
    };
    auto render = [&](int page, Size s) {
        Picture p{};
        p.data = docora_360(doc, page, s.zoom, s.dpi, 200, &p.w, &p.h, &p.stride);
        EXPECT_NE(p.data, nullptr);
        return p;
    };
    std::vector<std::vector<unsigned char>> first;
    std::vector<Picture> alive;
    for (int round = 0; round < 2; ++round) {
        for (int page = 2; page >= 1; --page)
            for (const Size& s : sizes)
                alive.push_back(render(page, s));
        size_t i = 0;
        for (const Picture& p : alive) {
            ASSERT_NE(p.data, nullptr);
            std::vector<unsigned char> bytes(p.data, p.data + size_t(p.stride) * p.h);
            if (round == 0)
                first.push_back(std::move(bytes));
            else
                EXPECT_TRUE(bytes == first[i]) << "picture " << i;
            ++i;
            docora_365(0, p.data);
        }
        alive.clear();
    }
    docora_7(doc);
}

// A file whose page 1 draws a black square through object 4, which the file defines twice: its
// table names the first definition; a repair, which takes the last one found, makes the square
// red. Page 2's contents (object 6) lie where the table says no object starts, so rendering
// page 2 has MuPDF repair the file.
std::string repairedLaterPdf()
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
        streamObject("0 0 0 rg 10 10 80 80 re f"),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    pdf += "4 0 obj\n" + streamObject("1 0 0 rg 10 10 80 80 re f") + "\nendobj\n";
    offsets.push_back(3); // object 6: inside the header
    const size_t xref = pdf.size();
    pdf += "xref\n0 7\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

// A page drawn again after the document changed in memory is drawn anew: the run kept from its
// first render no longer holds.
TEST(DocoraRender, APageDrawnAgainAfterARepairShowsTheRepairedPage)
{
    const std::string path = tempPath("repaired-later.pdf");
    writeFile(path, repairedLaterPdf());
    void* doc = openPdf(path);
    ASSERT_NE(doc, nullptr);
    auto centre = [&](int page) {
        int w = 0, h = 0, stride = 0;
        unsigned char* data = docora_360(doc, page, 100, 72, 200, &w, &h, &stride);
        EXPECT_NE(data, nullptr);
        std::vector<int> rgb = data ? pixel(data, stride, 50, 50) : std::vector<int>();
        docora_365(0, data);
        return rgb;
    };
    EXPECT_EQ(centre(1), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(centre(1), (std::vector<int>{0, 0, 0}));
    centre(2);
    EXPECT_EQ(centre(1), (std::vector<int>{255, 0, 0}));
    docora_7(doc);
}

// A page view holds about eight pictures (on screen, behind, rendered ahead, on their way) and
// frees them together when it closes: the next view's pictures must come in those buffers
// rather than in fresh memory, which the system faults in page by page at about the cost of a
// render. Fresh memory shows as page faults of the rendering thread. So does memory a child
// process shared: after a fork every page the parent writes again faults once, so the buffers
// are reused as cheaply after the program has started a helper. Pictures a few percent larger
// than the freed ones (an A4 page after Letter ones, 3 % more) reuse them too.
TEST(DocoraRender, AViewsWorthOfFreedPicturesIsReused)
{
    void* doc = openPdf(samplePdf());
    constexpr int kViewPictures = 8;
    size_t pictureBytes = 0;
    auto renderAll = [&](float zoom) {
        std::vector<unsigned char*> pictures;
        for (int i = 0; i < kViewPictures; ++i) {
            int w = 0, h = 0, stride = 0;
            pictures.push_back(docora_360(doc, 1, zoom, 96, 200, &w, &h, &stride));
            EXPECT_NE(pictures.back(), nullptr);
            pictureBytes = size_t(stride) * h;
        }
        return pictures;
    };
    auto faults = [] {
        rusage use{};
        getrusage(RUSAGE_THREAD, &use);
        return use.ru_minflt;
    };
    auto reusedFaults = [&](float firstZoom, float againZoom, bool childBetween) {
        for (unsigned char* p : renderAll(firstZoom))
            docora_365(0, p);
        if (childBetween) {
            const pid_t child = fork();
            if (child == 0)
                _exit(0);
            waitpid(child, nullptr, 0);
        }
        const long before = faults();
        const std::vector<unsigned char*> again = renderAll(againZoom);
        const long faulted = faults() - before;
        for (unsigned char* p : again)
            docora_365(0, p);
        return faulted;
    };
    const struct {
        float firstZoom, againZoom;
        bool childBetween;
        const char* what;
    } cases[] = {
        {100, 100, false, "reused pictures"},
        {100, 100, true, "pictures reused after a child process started"},
        {100, 102, false, "pictures 4 % larger than the freed ones"},
    };
    for (const auto& c : cases) {
        const long faulted = reusedFaults(c.firstZoom, c.againZoom, c.childBetween);
        // One fresh picture alone would fault in all of its pages.
        EXPECT_LT(faulted, long(pictureBytes / 4096)) << "pages faulted in for " << c.what;
    }
    docora_7(doc);
}

TEST(DocoraRender, SynchronousFailuresReturnNullAndZeroStride)
{
    void* doc = openPdf(samplePdf());
    int w = 1, h = 1, stride = 1;
    EXPECT_EQ(docora_360(doc, 9, 100, 72, 200, &w, &h, &stride), nullptr);
    EXPECT_EQ(stride, 0);
    stride = 1;
    EXPECT_EQ(docora_360(doc, 1, 100000, 600, 200, &w, &h, &stride), nullptr); // beyond the cap
    EXPECT_EQ(stride, 0);
    EXPECT_EQ(docora_360(nullptr, 1, 100, 72, 200, &w, &h, &stride), nullptr);
    docora_7(doc);
}

TEST(DocoraRender, RegionUsesReadingBackground)
{
    void* doc = openPdf(samplePdf());
    docora_81("ForceBackground", 1);
    docora_21(0x00C7B7A7); // R = A7, G = B7, B = C7
    DocoraRegionReq req{};
    req.size = 44;
    req.zoom = 200;
    req.dpi = 72;
    req.x = 180; // the filled rectangle starts at 200 px at 200 %
    req.y = 380;
    req.w = 60;
    req.h = 50;
    int out[8];
    std::memset(out, 0xFF, sizeof out);
    unsigned char* data = docora_321(doc, 1, &req, out);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(out[0], 60);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(out[2], (60 * 3 + 3) & ~3);
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(out[i], 0);
    EXPECT_EQ(pixel(data, out[2], 5, 5), (std::vector<int>{0xA7, 0xB7, 0xC7}));
    EXPECT_EQ(pixel(data, out[2], 40, 40), (std::vector<int>{0, 0, 0}));
    docora_365(0, data);
    docora_21(0x00FFFFFF);
    EXPECT_EQ(docora_321(doc, 1, nullptr, out), nullptr);
    docora_7(doc);
}

// ---- asynchronous rendering ----

// A wait for something the workers must do: far above any machine's need, so a busy machine
// only makes a test take longer.
constexpr auto kEventDeadline = 120s;

struct Picture {
    void* doc;
    int page, scale, dpi, w, h, stride, size;
    unsigned char* data;
    intptr_t view;
    std::thread::id thread;
    pid_t tid; // the delivering worker, as the kernel knows it
};

struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Picture> pictures;
    std::vector<std::vector<int>> asked; // view callback arguments
    bool gateOpen = true;
    bool gateReached = false;
    int answer = 1;
    void* rerequest = nullptr; // asks for the same picture again from inside the first delivery
    int threadsStartedByRerequest = -1;

    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        pictures.clear();
        asked.clear();
        gateOpen = true;
        gateReached = false;
        answer = 1;
        rerequest = nullptr;
        threadsStartedByRerequest = -1;
    }
    template <class P> bool waitFor(P done)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kEventDeadline, done);
    }
};
Events g_events;

// Threads of this process, from the kernel's list.
int threadCount()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(dir))
            n += e->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

int onEvent(int code, void* record)
{
    if (code != 15)
        return 0;
    DocoraPictureRec rec;
    std::memcpy(&rec, record, sizeof rec);
    if (void* doc = std::exchange(g_events.rerequest, nullptr)) {
        int zoom = rec.scale;
        const int threads = threadCount();
        docora_363(doc, rec.page, 0, &zoom, rec.dpi, 1, int(rec.view));
        g_events.threadsStartedByRerequest = threadCount() - threads;
    }
    std::lock_guard<std::mutex> lock(g_events.mutex);
    g_events.pictures.push_back(Picture{rec.doc, rec.page, rec.scale, rec.dpi, rec.sliceW, rec.sliceH,
                                        rec.stride, rec.dataSize, rec.data, rec.view,
                                        std::this_thread::get_id(), pid_t(syscall(SYS_gettid))});
    g_events.changed.notify_all();
    return 0;
}

int onView(void* doc, int i1, int i2, int i3, int i4, int, int, int, int, intptr_t selector)
{
    std::unique_lock<std::mutex> lock(g_events.mutex);
    g_events.asked.push_back({i1, i2, i3, i4, int(selector)});
    g_events.gateReached = true;
    g_events.changed.notify_all();
    g_events.changed.wait(lock, [] { return g_events.gateOpen; });
    (void)doc;
    return g_events.answer;
}

class DocoraAsync : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.reset();
        docora_204();
        docora_342(onEvent);
        docora_366(onView);
        doc = openPdf(samplePdf());
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override
    {
        openGate(); // a test that stopped early may have left a worker at the gate
        docora_7(doc);
        docora_125(); // joins the workers, so no callback runs after this
        for (Picture& p : g_events.pictures)
            docora_365(0, p.data);
        docora_342(nullptr);
        docora_366(nullptr);
        docora_81("MaxPredrawThread", 2);
    }
    int request(int pageAndFlag, int zoom, int mode, int view = 0)
    {
        return docora_363(doc, pageAndFlag, 0, &zoom, 96, mode, view);
    }
    void closeGate()
    {
        std::lock_guard<std::mutex> lock(g_events.mutex);
        g_events.gateOpen = false;
        g_events.gateReached = false;
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(g_events.mutex);
        g_events.gateOpen = true;
        g_events.changed.notify_all();
    }
    static size_t pictureCount()
    {
        std::lock_guard<std::mutex> lock(g_events.mutex);
        return g_events.pictures.size();
    }
    void* doc = nullptr;
};

TEST_F(DocoraAsync, DeliversPictureOnWorkerThreadAfterAskingTheView)
{
    EXPECT_EQ(request(1 | 0x30000, 100, 0), 1); // try: page exists
    EXPECT_TRUE(g_events.pictures.empty());
    EXPECT_EQ(request(1 | 0x30000, 100, 1, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 1; }));
    const Picture& p = g_events.pictures[0];
    EXPECT_EQ(p.doc, doc);
    EXPECT_EQ(p.page, 1);
    EXPECT_EQ(p.scale, 100);
    EXPECT_EQ(p.dpi, 96);
    EXPECT_EQ(p.w, 793); // 595 pt at 96 dpi
    EXPECT_EQ(p.h, 1123);
    EXPECT_EQ(p.stride % 4, 0);
    EXPECT_EQ(p.size, p.stride * p.h);
    EXPECT_EQ(p.view, 1);
    EXPECT_NE(p.thread, std::this_thread::get_id());
    ASSERT_EQ(g_events.asked.size(), 1u);
    EXPECT_EQ(g_events.asked[0], (std::vector<int>{1, 0, 100 | 0x30000, 96, 1}));
    EXPECT_EQ(request(9, 100, 1), 0); // no such page
    EXPECT_EQ(request(1, 0, 1), 0);
}

TEST_F(DocoraAsync, ViewAnswerZeroDropsTheJob)
{
    g_events.answer = 0;
    EXPECT_EQ(request(2 | 0x20000, 100, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.asked.size() == 1; }));
    docora_125(); // wait for the worker to finish the job
    docora_204();
    EXPECT_TRUE(g_events.pictures.empty());
}

TEST_F(DocoraAsync, CoalescesDuplicatesAndRendersNewestFirst)
{
    docora_81("MaxPredrawThread", 1);
    closeGate();
    ASSERT_EQ(request(1 | 0x30000, 100, 1), 1); // holds the only worker at the gate
    ASSERT_TRUE(g_events.waitFor([] { return g_events.gateReached; }));
    for (int i = 0; i < 5; ++i)
        request(2 | 0x20000, 100, 1); // repaint requests every 500 ms: one job
    request(3 | 0x30000, 100, 1);
    request(3 | 0x40000, 150, 1); // re-zoom replaces the pending 100 % job
    request(1 | 0x30000, 100, 1); // equal to the running job: nothing new
    openGate();
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 3; }));
    std::this_thread::sleep_for(50ms);
    std::lock_guard<std::mutex> lock(g_events.mutex);
    ASSERT_EQ(g_events.pictures.size(), 3u);
    EXPECT_EQ(g_events.pictures[0].page, 1);
    EXPECT_EQ(g_events.pictures[1].page, 3);
    EXPECT_EQ(g_events.pictures[1].scale, 150);
    EXPECT_EQ(g_events.pictures[2].page, 2);
}

TEST_F(DocoraAsync, PrefetchesWaitBehindPagesOnScreen)
{
    docora_81("MaxPredrawThread", 1);
    closeGate();
    ASSERT_EQ(request(1 | 0x30000, 100, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.gateReached; }));
    request(3 | 0x30000, 100, 1);
    request(2 | 0x20000, 100, 1); // the neighbour, asked for after the page on screen
    openGate();
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 3; }));
    std::lock_guard<std::mutex> lock(g_events.mutex);
    EXPECT_EQ(g_events.pictures[1].page, 3);
    EXPECT_EQ(g_events.pictures[2].page, 2);
}

// A view asks for pictures and page sizes while it paints; a render of another page of the same
// document holds the document for as long as it runs, and must not hold the view up with it.
TEST_F(DocoraAsync, KnownPageSizesDoNotWaitForARunningRender)
{
    testsupport::PdfFixture f;
    f.addPage();
    for (int i = 0; i < 300; ++i)
        f.line(20 + i % 500, 20 + (i * 7) % 800, 60 + (i * 13) % 500, 40 + (i * 11) % 780, 0.7);
    f.addPage(400, 300);
    const std::string path = tempPath("heavy-page.pdf");
    f.save(path);
    void* heavy = openPdf(path);
    ASSERT_NE(heavy, nullptr);
    int wh[2] = {0, 0};
    docora_36(heavy, 2, wh, 0);
    ASSERT_EQ(wh[0], 40000);

    // The answers must come while the render holds the document. A render that had ended
    // before they were asked (a busy machine may hold this thread up meanwhile) shows nothing:
    // the page is drawn again, at another zoom, until the answers fall inside a render.
    for (size_t round = 0;; ++round) {
        ASSERT_LT(round, 20u) << "no render lasted until the answers were asked";
        closeGate();
        int zoom = 200 + int(round);
        ASSERT_EQ(docora_363(heavy, 1 | 0x30000, 0, &zoom, 96, 1, 0), 1);
        ASSERT_TRUE(g_events.waitFor([] { return g_events.gateReached; }));
        openGate();
        std::this_thread::sleep_for(30ms); // the worker now draws the page, holding the document
        const size_t before = pictureCount();
        wh[0] = 0;
        docora_36(heavy, 2, wh, 0);
        zoom = 100;
        const int tried = docora_363(heavy, 2 | 0x30000, 0, &zoom, 96, 0, 0);
        const size_t after = pictureCount();
        EXPECT_EQ(wh[0], 40000);
        EXPECT_EQ(tried, 1);
        ASSERT_TRUE(g_events.waitFor([round] { return g_events.pictures.size() == round + 1; }));
        if (before == round) { // the render was still under way when the answers were asked
            EXPECT_EQ(after, before) << "the answers waited for the render";
            break;
        }
    }
    docora_7(heavy);
}

// Whether the kernel has the thread asleep ("S" in its stat line).
bool asleep(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(tid));
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char line[512] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[n] = '\0';
    const char* name = std::strrchr(line, ')'); // the state follows the name in parentheses
    return name && std::strncmp(name, ") S", 3) == 0;
}

// Waits until a worker that has delivered its picture sleeps: past the delivery it only sleeps
// for long once it waits for its next job, on the idle list. A moment's sleep is not enough: on a
// busy machine the worker also sleeps on the queue's lock on its way back to that list, and a
// request made then found only the other worker idle.
bool waitUntilAsleep(pid_t tid)
{
    const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
    auto since = std::chrono::steady_clock::now();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (!asleep(tid))
            since = now;
        else if (now - since >= 50ms)
            return true;
        if (now > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
}

// Renders asked for one after another go to the worker idle last, whose thread context and
// memory are warm, instead of taking turns with a worker asleep since long.
TEST_F(DocoraAsync, SuccessiveRendersStayOnTheWorkerIdleLast)
{
    void* other = openPdf(samplePdf());
    ASSERT_NE(other, nullptr);
    closeGate(); // two documents at the gate at once start both workers
    ASSERT_EQ(request(1, 100, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.gateReached; }));
    int zoom = 100;
    ASSERT_EQ(docora_363(other, 1, 0, &zoom, 96, 1, 0), 1);
    openGate();
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 2; }));
    ASSERT_NE(g_events.pictures[0].thread, g_events.pictures[1].thread);
    for (size_t n = 3; n <= 6; ++n) {
        const pid_t delivered = g_events.pictures.back().tid;
        ASSERT_TRUE(waitUntilAsleep(delivered)); // the worker that delivered is idle again
        ASSERT_EQ(request(1, 100 + int(n), 1), 1);
        ASSERT_TRUE(g_events.waitFor([n] { return g_events.pictures.size() == n; }));
    }
    std::lock_guard<std::mutex> lock(g_events.mutex);
    for (size_t i = 3; i < g_events.pictures.size(); ++i)
        EXPECT_EQ(g_events.pictures[i].thread, g_events.pictures[2].thread) << "picture " << i;
    docora_7(other);
}

// Renders of one document run one at a time: requests for it while it renders wait for the
// worker rendering it, and neither start nor wake another one, which would find the document
// busy and go back to sleep.
TEST_F(DocoraAsync, RequestsForADocumentBeingRenderedStartNoOtherWorker)
{
    docora_81("MaxPredrawThread", 3);
    closeGate();
    ASSERT_EQ(request(1, 100, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.gateReached; }));
    const int threads = threadCount();
    for (int page = 2; page <= 3; ++page)
        ASSERT_EQ(request(page, 100, 1), 1);
    EXPECT_EQ(threadCount(), threads);
    openGate();
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 3; }));
    std::lock_guard<std::mutex> lock(g_events.mutex);
    for (const Picture& p : g_events.pictures)
        EXPECT_EQ(p.thread, g_events.pictures[0].thread);
}

// A request made while a picture is delivered is neither dropped nor handed to another worker:
// the receiver asks for its next page as soon as it has a picture, and the worker that drew it
// takes that page itself once back, its memory and caches warm.
TEST_F(DocoraAsync, RequestMadeWhileThePictureIsDeliveredIsNotDropped)
{
    docora_81("MaxPredrawThread", 2);
    g_events.rerequest = doc; // the page cache evicted the picture at once and asks again
    ASSERT_EQ(request(2, 100, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 2; }));
    std::lock_guard<std::mutex> lock(g_events.mutex);
    EXPECT_EQ(g_events.threadsStartedByRerequest, 0);
    EXPECT_EQ(g_events.pictures[1].thread, g_events.pictures[0].thread);
}

TEST_F(DocoraAsync, CloseCancelsQueuedJobsAndBuffersOutliveTheDocument)
{
    ASSERT_EQ(request(2, 100, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 1; }));
    docora_81("MaxPredrawThread", 1);
    closeGate();
    request(1, 100, 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.gateReached; }));
    request(2, 120, 1);
    request(3, 100, 1);
    docora_7(doc); // the held job finds its document closed; queued ones are dropped
    openGate();
    docora_125();
    docora_204();
    ASSERT_EQ(g_events.pictures.size(), 1u);
    // The picture of the closed document is still a valid buffer.
    const Picture& p = g_events.pictures[0];
    EXPECT_EQ(p.data[0], 255);
    EXPECT_EQ(p.data[p.size - 1 - (p.stride - 3 * p.w)], 255);
    doc = openPdf(samplePdf()); // for TearDown
}

TEST_F(DocoraAsync, ViewPicturesUseTheReadingBackground)
{
    docora_21(0x00C7C7C7);
    ASSERT_EQ(request(2, 100, 1), 1);
    ASSERT_TRUE(g_events.waitFor([] { return g_events.pictures.size() == 1; }));
    EXPECT_EQ(g_events.pictures[0].data[0], 0xC7);
    docora_21(0x00FFFFFF);
    docora_126(0, 7);
}

TEST_F(DocoraAsync, OversizeZoomIsLoweredByTheTry)
{
    int zoom = 60000;
    EXPECT_EQ(docora_363(doc, 1 | 0x30000, 0, &zoom, 600, 0, 0), 0);
    EXPECT_LT(zoom, 60000);
    EXPECT_GT(zoom, 0);
}

} // namespace

// Pages with pictures (1, 3) are drawn as RGB bytes and widened to words, byte for byte the same
// pixels, at widths that leave every remainder of the widening's steps; a page without (2) is
// drawn as words straight, within one step of each channel.
TEST_F(DocoraAsync, WordPicturesHoldTheSamePixelsAsRgbOnes)
{
    docora_21(0x00C0B0A0); // R A0, G B0, B C0: every channel tells its place
    const struct {
        int page, zoom, tolerance;
    } cases[] = {{1, 100, 0}, {1, 101, 0}, {3, 37, 0}, {3, 102, 0}, {2, 100, 1}};
    for (const auto& c : cases) {
        const size_t first = pictureCount();
        ASSERT_EQ(request(c.page, c.zoom, 1), 1);
        ASSERT_TRUE(g_events.waitFor([&] { return g_events.pictures.size() == first + 1; }));
        ASSERT_EQ(request(c.page | kDocoraRender32, c.zoom, 1), 1);
        ASSERT_TRUE(g_events.waitFor([&] { return g_events.pictures.size() == first + 2; }));
        const Picture& rgb = g_events.pictures[first];
        const Picture& words = g_events.pictures[first + 1];
        ASSERT_EQ(words.w, rgb.w);
        ASSERT_EQ(words.h, rgb.h);
        EXPECT_EQ(words.stride, words.w * 4);
        EXPECT_EQ(words.size, words.stride * words.h);
        if (c.page != 3) { // page 3's picture covers it
            EXPECT_EQ(words.data[0], 0xC0);
            EXPECT_EQ(words.data[1], 0xB0);
            EXPECT_EQ(words.data[2], 0xA0);
        }
        int differing = 0;
        bool opaque = true;
        for (int y = 0; y < rgb.h; ++y)
            for (int x = 0; x < rgb.w; ++x) {
                const unsigned char* a = rgb.data + y * rgb.stride + 3 * x;
                const unsigned char* b = words.data + y * words.stride + 4 * x;
                opaque = opaque && b[3] == 255;
                for (int k = 0; k < 3; ++k)
                    differing += std::abs(int(a[k]) - int(b[2 - k])) > c.tolerance;
            }
        EXPECT_TRUE(opaque) << "page " << c.page << " zoom " << c.zoom;
        EXPECT_EQ(differing, 0) << "page " << c.page << " zoom " << c.zoom;
    }
    docora_21(0x00FFFFFF);
    docora_126(0, 7);
}

// A picture's buffer comes back for later pictures, at once or after other pictures have been
// filled since (those a view keeps come back so). A picture in a buffer that came back holds the
// same pixels as the one first rendered into it, to its last row and, for a grey paper, the
// padding of its RGB rows; in both pixel layouts, for a grey paper and a coloured one. The lower
// part of page 1 is empty.
TEST_F(DocoraAsync, PicturesInBuffersBackFromOtherPicturesMatchTheFirst)
{
    auto render = [&](int pageAndFlag, int zoom) {
        const size_t before = pictureCount();
        EXPECT_EQ(request(pageAndFlag, zoom, 1), 1);
        EXPECT_TRUE(g_events.waitFor([&] { return g_events.pictures.size() == before + 1; }));
        return g_events.pictures.size() - 1;
    };
    auto release = [&](size_t i) {
        docora_365(0, g_events.pictures[i].data);
        g_events.pictures[i].data = nullptr;
    };
    for (const unsigned colour : {0x00C7C7C7u, 0x00C0B0A0u}) {
        const unsigned char r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
        docora_21(colour);
        for (const int words : {0, 1}) {
            const int flag = words ? kDocoraRender32 : 0;
            const size_t first = render(1 | flag, 100);
            ASSERT_LT(first, pictureCount());
            const Picture p = g_events.pictures[first];
            ASSERT_GE(size_t(p.size), size_t(1) << 20) << "a picture this test means to be large";
            const int pixelBytes = words ? 4 : 3;
            const int rowBytes = r == g && g == b && !words ? p.stride : p.w * pixelBytes;
            std::vector<unsigned char> rows;
            for (int y = 0; y < p.h; ++y)
                rows.insert(rows.end(), p.data + size_t(y) * p.stride,
                            p.data + size_t(y) * p.stride + rowBytes);
            // Three larger pictures filled after it, given back before it: the next picture of
            // its size takes its buffer, the newest one given back that fits.
            std::vector<size_t> others;
            for (int zoom : {110, 120, 130})
                others.push_back(render(1 | flag, zoom));
            for (size_t i : others)
                release(i);
            release(first);
            const size_t again = render(1 | flag, 100);
            ASSERT_LT(again, pictureCount());
            const Picture q = g_events.pictures[again];
            ASSERT_EQ(q.size, p.size);
            int wrong = 0;
            for (int y = 0; y < q.h; ++y)
                wrong += std::memcmp(q.data + size_t(y) * q.stride, rows.data() + size_t(y) * rowBytes,
                                     size_t(rowBytes)) != 0;
            EXPECT_EQ(wrong, 0) << std::hex << colour << " words " << words << ": rows differ";
            const unsigned char* last = q.data + size_t(q.h - 1) * q.stride;
            EXPECT_EQ(last[0], words ? b : r) << std::hex << colour << " words " << words;
        }
    }
    docora_21(0x00FFFFFF);
    docora_126(0, 7);
}

namespace {

// A stream object with more keys in its dictionary.
std::string dictStream(const std::string& keys, const std::string& body)
{
    return "<< " + keys + " " + streamObject(body).substr(3);
}

// One 300 x 300 page with what a run hands the draw device: text, a dashed stroke, a clipped
// axial shading, a half-transparent fill, a tiling pattern, a fill under a soft mask, a form,
// an inline picture, content in a layer, a square annotation and a text field with appearances,
// on a page that is a transparency group.
std::string everyCallPdf()
{
    const std::string content =
        "q 1 0 0 rg BT /F1 18 Tf 20 260 Td (Kept runs) Tj ET Q\n"
        "q 0 0 1 RG 2 w [6 3] 0 d 20 240 m 280 240 l S Q\n"
        "q 30 150 100 60 re W n /Sh0 sh Q\n"
        "q /G0 gs 0 0.6 0 rg 100 120 120 80 re f Q\n"
        "q /Pattern cs /P0 scn 160 20 110 80 re f Q\n"
        "q /G1 gs 1 0.5 0 rg 20 20 120 80 re f Q\n"
        "q 0.5 0 0 0.5 180 180 cm /Fm Do Q\n"
        "q 40 0 0 30 230 150 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID ff000000ff000000ffffffff> EI Q\n"
        "/OC /L1 BDC 0 0 0 rg 250 20 30 30 re f EMC\n";
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [9 0 R] >>"
        " /OCProperties << /OCGs [14 0 R] /D << /ON [14 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Annots [8 0 R 9 0 R]"
        " /Group << /S /Transparency /CS /DeviceRGB >> /Resources << /Font << /F1 5 0 R >>"
        " /Pattern << /P0 6 0 R >> /Shading << /Sh0 7 0 R >> /XObject << /Fm 11 0 R >>"
        " /Properties << /L1 14 0 R >> /ExtGState << /G0 << /ca 0.5 /CA 0.5 >>"
        " /G1 << /SMask << /S /Luminosity /G 10 0 R >> >> >> >> >>",
        streamObject(content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        dictStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10"
                   " /Resources << >>",
                   "1 0 0 rg 0 0 5 5 re f 0 0 1 rg 5 5 5 5 re f"),
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [30 0 130 0] /Extend [true true]"
        " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
        "<< /Type /Annot /Subtype /Square /Rect [200 200 280 280] /C [0 0 1] /AP << /N 12 0 R >> >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f1) /V (typed) /Rect [20 100 120 120]"
        " /DA (/Helv 10 Tf 0 g) /AP << /N 13 0 R >> >>",
        dictStream("/Type /XObject /Subtype /Form /BBox [0 0 300 300]"
                   " /Group << /S /Transparency /CS /DeviceGray >>",
                   "0.5 g 20 20 60 80 re f 1 g 80 20 60 80 re f"),
        dictStream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> >>",
                   "0 0 1 rg BT /F1 24 Tf 10 100 Td (Form) Tj ET 0 0 0 RG 5 5 190 190 re S"),
        dictStream("/Type /XObject /Subtype /Form /BBox [200 200 280 280]",
                   "0 0 1 RG 3 w 201.5 201.5 77 77 re S"),
        dictStream("/Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << /Font << /Helv 5 0 R >> >>",
                   "/Tx BMC BT /Helv 10 Tf 0 g 2 6 Td (typed) Tj ET EMC"),
        "<< /Type /OCG /Name (Layer) >>",
    });
}

} // namespace

// A page drawn again in the same document (from the run kept from its first render at that
// scale) is the same picture, byte for byte, as a fresh render of it in the document opened
// anew: in both pixel layouts, whole and in part, for text, pictures and everything else a run
// draws; and a render at another scale is that scale's fresh picture.
TEST_F(DocoraAsync, PagesDrawnAgainMatchFreshRenders)
{
    const std::string everyCall = tempPath("every-call.pdf");
    writeFile(everyCall, everyCallPdf());
    auto bytes = [](const unsigned char* data, size_t size) {
        std::vector<unsigned char> b(data, data + size);
        docora_365(0, const_cast<unsigned char*>(data));
        return b;
    };
    // The page's pictures: 363 in RGB and in words, 360, and a part through 321.
    auto pictures = [&](void* d, int page, int zoom) {
        std::vector<std::vector<unsigned char>> all;
        for (const int flag : {0, kDocoraRender32}) {
            const size_t before = pictureCount();
            int z = zoom;
            EXPECT_EQ(docora_363(d, page | flag, 0, &z, 96, 1, 0), 1);
            EXPECT_TRUE(g_events.waitFor([&] { return g_events.pictures.size() == before + 1; }));
            Picture& p = g_events.pictures.back();
            all.push_back(bytes(p.data, size_t(p.size)));
            p.data = nullptr;
        }
        int w = 0, h = 0, stride = 0;
        const unsigned char* whole = docora_360(d, page, float(zoom), 96, 200, &w, &h, &stride);
        EXPECT_NE(whole, nullptr);
        all.push_back(bytes(whole, size_t(stride) * size_t(h)));
        DocoraRegionReq req{};
        req.size = sizeof req;
        req.zoom = zoom, req.dpi = 96, req.x = 37, req.y = 41, req.w = 151, req.h = 97;
        int out[8];
        const unsigned char* part = docora_321(d, page, &req, out);
        EXPECT_NE(part, nullptr);
        all.push_back(bytes(part, size_t(out[2]) * size_t(out[1])));
        return all;
    };
    for (const std::string& path : {samplePdf(), everyCall}) {
        void* kept = openPdf(path);
        for (int page = 1; page <= (path == everyCall ? 1 : 3); ++page)
            for (const int zoom : {100, 150, 100}) {
                void* fresh = openPdf(path);
                const auto expected = pictures(fresh, page, zoom);
                docora_7(fresh);
                for (int pass = 0; pass < 2; ++pass)
                    EXPECT_TRUE(pictures(kept, page, zoom) == expected)
                        << path << " page " << page << " zoom " << zoom << " pass " << pass;
            }
        docora_7(kept);
    }
}

// Two pictures of one size drawn at one place, the second over the first: each is scaled down on
// its own, so the page shows the second, drawn first or again, also when it comes after more
// calls than a run keeps (its recording given up on the way).
TEST(DocoraRender, PicturesScaledAtOnePlaceEachShowTheirOwnPixels)
{
    auto picture = [](const char* rgbHex) {
        std::string hex;
        for (int i = 0; i < 64 * 64; ++i)
            hex += rgbHex;
        return "q 40 0 0 40 100 100 cm BI /W 64 /H 64 /CS /RGB /BPC 8 /F /AHx ID " + hex + "> EI Q\n";
    };
    std::string manyCalls;
    for (int i = 0; i < 20001; ++i)
        manyCalls += "0.9 g 0 0 1 1 re f\n";
    for (const bool beyondTheKeptCalls : {false, true}) {
        SCOPED_TRACE(beyondTheKeptCalls ? "beyond the calls a run keeps" : "a run kept");
        const std::string path = tempPath(beyondTheKeptCalls ? "stacked-many.pdf" : "stacked.pdf");
        writeFile(path, pdfOfObjects({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
            streamObject((beyondTheKeptCalls ? manyCalls : std::string()) + picture("ff0000") + picture("0000ff")),
        }));
        void* doc = openPdf(path);
        for (int pass = 0; pass < 2; ++pass) {
            int w = 0, h = 0, stride = 0;
            // 96 dpi: the pictures' 64 pixels come to 53; their middle is at (160, 240).
            const unsigned char* pixels = docora_360(doc, 1, 100.0f, 96, 200, &w, &h, &stride);
            ASSERT_NE(pixels, nullptr);
            const unsigned char* middle = pixels + size_t(stride) * 240 + 3 * 160;
            EXPECT_EQ(std::vector<int>({middle[0], middle[1], middle[2]}), std::vector<int>({0, 0, 255}))
                << "pass " << pass;
            docora_365(0, const_cast<unsigned char*>(pixels));
        }
        docora_7(doc);
    }
}
