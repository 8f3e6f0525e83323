/*
 * Opens one PDF through the engine, puts it through each group of calls in turn and closes it,
 * then runs the text-line export on the same path. Results are mostly dropped: what counts is
 * whether the process survives within its limits. The shared step number is written before each
 * group starts, so after a crash or kill the parent can still name the group that was running.
 */
#include "enginesteps.h"

#include "api/tesselexports.h"
#include "docora.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fuzz {

// runEngineSteps stores literal indices into this list, so a name added or moved here means
// renumbering there: 6 must stay "search".
const char* const kEngineSteps[] = {"open",     "page info",      "render", "text",
                                    "raw page", "document parts", "search", "close",
                                    "text lines"};
const int kEngineStepCount = int(sizeof kEngineSteps / sizeof kEngineSteps[0]);

namespace {

// Pages looked at per step: enough to reach every kind of content the seeds hold.
constexpr int kPagesPerStep = 3;

// The work folder and its file names are ASCII.
std::u16string utf16(const std::string& ascii)
{
    // Widens byte by byte without decoding: a two-byte UTF-8 letter would become two wrong units.
    return std::u16string(ascii.begin(), ascii.end());
}

void pageInfo(void* doc, int pages)
{
    // With pages 3 this asks for 0 to 4; in a document longer than the cap, page 4 is a real one.
    for (int page = 0; page <= pages + 1; ++page) { // one before and one after, too
        int wh[2];
        docora_36(doc, page, wh, 0);
        docora_135(doc, page, 0);
        docora_37(doc, page);
    }
}

void render(void* doc, int pages)
{
    for (int page = 1; page <= pages; ++page) {
        int w = 0, h = 0, stride = 0;
        docora_365(0, docora_360(doc, page, 50, 72, 200, &w, &h, &stride));
    }
    // Outside the loop, so page 1 is asked for even when the document reports no pages.
    DocoraRegionReq req{};
    req.size = sizeof req;
    req.zoom = 100;
    req.w = 200;
    req.h = 200;
    req.dpi = 72;
    int out[8] = {};
    docora_365(0, docora_321(doc, 1, &req, out));
}

void text(void* doc, int pages)
{
    // The size passed on counts 16-bit units, not bytes.
    std::vector<docora_u16> buf(4096);
    for (int page = 1; page <= pages; ++page) {
        docora_17(doc, page, buf.data(), int(buf.size()));
        docora_15(docora_13(doc, 0, 0, 100000, 100000, 7, page));
        docora_15(docora_13(doc, 0, 0, 30000, 30000, 5, page));
    }
}

void rawPages(void* doc, int pages)
{
    for (int page = 1; page <= pages; ++page)
        docora_335(docora_334(doc, page));
}

void documentParts(void* doc, int pages)
{
    docora_252(doc, nullptr, nullptr, nullptr);
    for (int page = 1; page <= pages; ++page) {
        // The call with null gives the count, the second fills the buffer. The cap bounds that
        // buffer: 64 links make 528 bytes.
        const int links = std::min(docora_219(doc, page, nullptr), 64);
        if (links > 0) {
            std::vector<unsigned char> mem(size_t(links) * 8 + 16);
            auto* buf = reinterpret_cast<DocoraLinkBuf*>(mem.data());
            buf->count = links;
            docora_219(doc, page, buf);
            docora_220(buf);
        }
        const int images = std::min(docora_59(doc, page), 16);
        for (int i = 0; i < images; ++i) {
            int info[8];
            docora_63(doc, page, i, info);
        }
    }
    const int attachments = std::min(docora_268(doc, 7, nullptr, 0), 16);
    for (int i = 0; i < attachments; ++i) {
        DocoraAttachRec rec{};
        rec.indexOrSize = uint32_t(i);
        docora_268(doc, 8, &rec, sizeof rec);
    }
    // A negative length counts as 0 and a huge one as 1 MiB; the extra byte keeps the buffer from
    // being empty.
    std::vector<char> notes(size_t(std::clamp(docora_24(doc), 0, 1 << 20)) + 1);
    docora_25(doc, notes.data(), int(notes.size()));
}

void countHits(void* hits, int, int*, DocoraHitRec**, int count)
{
    *static_cast<int*>(hits) += count;
}

// A search of every page: each page loaded with its links, as the reader's search loads it.
void search(void* doc)
{
    DocoraSearchRec rec{};
    rec.size = sizeof rec;
    const std::u16string keyword = utf16("line");
    // Copies no terminator; the zeroed rec supplies it.
    std::copy(keyword.begin(), keyword.end(), rec.keyword);
    rec.options = 0x20;
    rec.contextChars = 10;
    int hits = 0;
    docora_54(docora_340(doc, &rec, countHits, &hits));
}

} // namespace

int runEngineSteps(const std::string& pdfPath, const std::string& workFolder, volatile int* step)
{
    docora_204();
    *step = 0;
    void* ctx = docora_6();
    DocoraOpenBlock blk{};
    blk.size = sizeof blk;
    blk.flags = 0x40101;
    blk.context = ctx;
    const std::u16string path = utf16(pdfPath);
    void* doc = docora_274(path.c_str(), &blk);
    // Read before ctx is given to docora_8.
    const int openError = docora_1(ctx);
    docora_8(ctx);
    // A refused document goes from step 0 straight to 8, as the export takes the path, not doc.
    if (doc) {
        const int pages = std::min(docora_9(doc), kPagesPerStep);
        *step = 1;
        pageInfo(doc, pages);
        *step = 2;
        render(doc, pages);
        *step = 3;
        text(doc, pages);
        *step = 4;
        rawPages(doc, pages);
        *step = 5;
        documentParts(doc, pages);
        *step = 6;
        search(doc);
        *step = 7;
        docora_7(doc);
    }
    *step = 8;
    const std::string xml = workFolder + "/textlines.xml";
    ZPDF2TextLineLocal(pdfPath.c_str(), xml.c_str(), 0, 0, nullptr, 0);
    docora_125();
    // Other open errors end with 0, since refusing a damaged file is no finding; runInput reports
    // 3 as out of memory.
    return openError == 5 ? 3 : 0;
}

} // namespace fuzz
