// docora: the document engine, one C function per numbered entry (docora_<N>), over MuPDF.
//
// This header is the only place where engine entries are declared; palimo, tessel and runnel
// include it and never declare engine functions themselves.
//
// Failures. No entry throws or lets an error unwind across the C boundary: every MuPDF error is
// caught inside the entry and turned into the entry's failure result (NULL, 0, a negative count
// or zero-filled out records, as each prototype says). A malformed document gives a failure,
// never a crash. Handles that are NULL, already closed or never issued are failures too.
// Running out of memory is not damage: MuPDF goes on without what it could not make (a picture,
// a font, a drawing), so a result made meanwhile may lack parts although it looks whole. Entry
// 367 counts those failures; a caller compares its count before and after an entry.
//
// Ownership. Documents (from 274 or 4) are closed by exactly one of 7 or 136. Open contexts
// (from 6) are released by 8, independently of the document. Pixel buffers from event 15, 360
// and 321 are plain malloc blocks that belong to the receiver, outlive their document and are
// freed with 365. Text-run records are freed with 15, link records with 220, page records with
// 335. Outline trees of 252 stay the engine's until the document is closed.
//
// Units. Pages are 1-based unless said. Page units are 1/7200 inch (hundredths of a point),
// y down from the page top unless a record says "y up". Rendering scale: pixels = units x zoom
// percent x dpi / 720000. Pixel buffers are RGB888 rows padded to a multiple of 4 bytes.
//
// Text. u16 text is UTF-16 (char16_t), NUL-terminated unless said. Narrow paths are UTF-8 (a
// narrow path that is not valid UTF-8 of an existing file is read as GBK).
//
// Threads. Every entry may be called from any thread. Documents carry their own lock; renders
// run on the engine's worker threads (up to "MaxPredrawThread"), which also call the event and
// view callbacks, never while holding a lock an entry could wait on.
//
// Recording. When the environment variable DOCORA_TRACE names a file, every entry call but 367
// appends one line to it: "<entry> <arguments> -> <result>", records passed in shown as hex
// bytes. A symbolic link at that path is not followed (nothing is recorded), and a new file is
// owner-only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(__cplusplus)
#define DOCORA_EXTERN extern "C"
#else
#define DOCORA_EXTERN extern
#endif
#define DOCORA_API DOCORA_EXTERN __attribute__((visibility("default")))

#if defined(__cplusplus)
typedef char16_t docora_u16;
#else
typedef uint16_t docora_u16;
#endif

#pragma pack(push, 1)

// Open option block of 274. Only size, flags (bit 0 set), context and the descriptor are read.
typedef struct DocoraOpenBlock {
    uint32_t size; // 728
    uint32_t flags;
    void* context; // from 6, or NULL (then no error code is kept)
    // With fromFd 1, the document is read from fd, a descriptor of the caller's open for reading
    // (it stays the caller's and may be closed once 274 returned), and the path only names it;
    // with 0 (the zeroed block) the engine opens the path.
    uint32_t fromFd;
    int32_t fd;
    uint8_t reserved[704];
} DocoraOpenBlock;

// Event record of codes 5-8 and 11-14.
typedef struct DocoraEventRec {
    void* doc;
    int32_t a; // page, 1-based
    int32_t b; // view selector
} DocoraEventRec;

// Event record of code 15, "page picture ready". Valid during the callback only; the pixel
// buffer travels to the receiver, who frees it with 365 exactly once.
typedef struct DocoraPictureRec {
    void* doc;
    int32_t page;
    int32_t rotate; // always 0: pages are rendered unrotated
    int32_t scale;  // zoom percent actually rendered
    int32_t dpi;
    int32_t sliceX; // 0
    int32_t sliceY; // 0
    int32_t sliceW; // pixel width
    int32_t sliceH; // pixel height
    int32_t stride; // bytes per row
    int32_t dataSize; // stride x height
    unsigned char* data;
    intptr_t view; // viewIndex of the 363 request
} DocoraPictureRec;

// Text-run record of 13: this header, then count rectangles {left, top, right, bottom}
// (page units) and the text, in one malloc block freed with 15.
typedef struct DocoraRunRecord {
    int32_t totalBytes;
    int32_t count;    // runs = lines
    docora_u16* text; // lines separated by CR LF, NUL-terminated, exactly count lines
} DocoraRunRecord;

// Region request of 321.
typedef struct DocoraRegionReq {
    int32_t size; // 44
    int32_t reserved1;
    int32_t reserved2;
    int32_t zoom;
    int32_t x, y, w, h; // pixels at the render scale
    int32_t reserved3;
    int32_t reserved4;
    int32_t dpi;
} DocoraRegionReq;

// Raw page records of 334 (hundredths of a point, y down).
typedef struct DocoraWordRec {
    int32_t id;
    char fontName[46]; // NUL-terminated
    float size;
    int32_t blankBefore; // 1 when blanks (space, tab, U+3000, ...) part it from the word before
                         // it on its text line, else 0
    float baseline;
    int32_t blankLeft; // with blankBefore: the x where those blanks begin
    int32_t glyphCount; // letters: a ligature glyph (ﬁ, ﬄ, ...) counts as its letters, each with
                        // an equal share of the glyph's width; an accent drawn as a glyph of
                        // its own is one letter with the letter it sits on ("é"), or a
                        // combining mark after it at its right edge where none is composed
    int32_t extentA; // vertical extents; callers take min and max
    int32_t extentB;
    int32_t* edges;   // glyphCount + 1 x positions: left of each glyph, then right of the last
    docora_u16* text; // one UTF-16 unit per letter, NUL-terminated
} DocoraWordRec;

typedef struct DocoraPathRec {
    int32_t id;
    int32_t type; // 0 outline (segments follow); 1 bare rectangle (never emitted)
    int32_t unused1;
    int32_t segmentCount;
    int32_t* kinds;  // 0 move (1 point), 1 line (1), 2 rectangle (4 corners), 3 curve (3)
    int32_t* coords; // x, y alternating
    int32_t unused2;
} DocoraPathRec;

typedef struct DocoraImageRec {
    int32_t id;
    int32_t pixelWidth;
    int32_t pixelHeight;
    int32_t x1, y1, x2, y2;
    int32_t index; // same index as 59/63/60
} DocoraImageRec;

typedef struct DocoraPageRec {
    int32_t unused1;
    int32_t page;
    int32_t width;
    int32_t height;
    int32_t wordCount;
    DocoraWordRec** words;
    int32_t pathCount;
    DocoraPathRec** paths;
    int32_t imageCount;
    DocoraImageRec** images;
    uint8_t unused2[16];
    int32_t box[4]; // 0, 0, width, height
} DocoraPageRec;

// Image save request of 60.
typedef struct DocoraImageSaveReq {
    int32_t page;  // 1-based
    int32_t index; // 0-based
    int32_t one;   // 1
    int32_t rot;   // bRot from 63; 0 = stored orientation
    const char* path; // UTF-8; written exactly (format by extension: .bmp, .jpg/.jpeg, .png;
                      // otherwise the image's own JPEG stream, else PNG)
} DocoraImageSaveReq;

// Outline node of 252 and node lists freed by 253. Kind 0: page position; 1: page position and
// destination text; 2: destination text only, whose pointer then occupies the 8 bytes at offset
// 4 (read it with docora_node_kind2_text). Block size is 54 + 2 x titleLength.
typedef struct DocoraCatalogNode {
    int32_t kind;
    int32_t page; // 1-based
    int32_t x;    // page units
    int32_t y;    // page units from the page top
    docora_u16* destText;
    void* unused;
    struct DocoraCatalogNode* child;
    struct DocoraCatalogNode* next;
    int32_t titleLength; // UTF-16 units
    docora_u16 title[1]; // titleLength units and a zero unit
} DocoraCatalogNode;

// Links of 219/220. Areas are four points per area in page units, y up from the page bottom:
// lower-left, lower-right, upper-right, upper-left.
typedef struct DocoraLinkAction {
    int32_t kind; // 0 URL, 1 page destination
    int32_t page; // 1-based
    float x;      // page units, y up
    float y;
    int32_t fourth; // 0
    int32_t pad;
    char* url; // UTF-8 (kind 0)
} DocoraLinkAction;

typedef struct DocoraLinkRec {
    int32_t kind;      // 1 = link
    int32_t areaCount;
    DocoraLinkAction* action;
    uint8_t red, green, blue, pad1;
    int32_t pad2;
    float* areas;      // areaCount x 8 floats
    docora_u16* title; // may be empty
} DocoraLinkRec;

// The caller allocates count x 8 + 16 bytes and sets count; 219 fills links[0..count-1].
typedef struct DocoraLinkBuf {
    int32_t reserved;
    int32_t count;
    DocoraLinkRec* links[1];
} DocoraLinkBuf;

// Search record of 340 (274 bytes, zero-filled by the caller).
typedef struct DocoraSearchRec {
    uint16_t size;            // 274
    docora_u16 keyword[128];  // at most 127 units, NUL-terminated
    uint32_t options;         // 0x20 always; 0x02 match case; 0x01 full-width = half-width
    uint32_t reserved1;       // 0x30000 (not read)
    uint32_t reserved2;       // 0
    uint32_t contextChars;    // characters of context either side of a hit (1..100, else 10)
} DocoraSearchRec;

// Hit record of 340's callback: this header, then count rectangles {left, top, right, bottom}
// (page units, y down; one per line the hit covers). Valid during the callback only.
typedef struct DocoraHitRec {
    int32_t page;          // 1-based
    docora_u16* context;   // NUL-terminated; the hit itself is wrapped in "<H>" and "</H>"
    int32_t count;
} DocoraHitRec;

// Attachment record of 268 op 8.
typedef struct DocoraAttachRec {
    uint32_t indexOrSize; // in: index; out: size in bytes
    uint32_t flags;       // bit 0: not listed (the engine's own note store)
    uint32_t time;        // seconds since 1970 UTC, 0 when unknown
    uint32_t unused;
    docora_u16 name[128];
    docora_u16 path[260];
} DocoraAttachRec;

// Save record of 278 (144 bytes). The low byte of operation chooses the work: 2 copies the pages
// of range in the source's own format (PDF bytes here, whatever the target's name), 6 writes a
// PDF copy of the whole document (range NULL), 0x26 writes a PDF copy of the whole document with
// the note XML of noteStream (314) stored in it, and with the bit 0x2000000 also drawn as PDF
// annotations. Other bits are the engine's and not read; an unknown operation fails. size is
// 144 (the split writes 8; the field is not checked).
typedef struct DocoraSaveRec {
    uint32_t size;
    const char* range; // UTF-8 "N", "A-B" or "a,b,c" (items may mix); NULL or "" = all pages
    uint32_t operation;
    const docora_u16* source;       // UTF-16 path
    const docora_u16* sourceSuffix; // "." + suffix, or NULL; not read
    uint8_t reserved1[48];
    const docora_u16* target; // UTF-16 path
    uint8_t reserved2[32];
    int (*progress)(int total, int done); // may be NULL; 0 stops the save
    uint8_t reserved3[8];
    void* noteStream; // operation 0x26: a stream of 314; NULL for operations 2 and 6
} DocoraSaveRec;

// Creation record of 281 (124 bytes).
typedef struct DocoraMergeCreate {
    uint32_t size;  // 124
    uint32_t flags; // 2; with bit 32 each added file gets a first-level outline entry
    uint32_t type;  // output type: 1 Zek (written as PDF bytes), 3 PDF
    uint8_t reserved1[48];
    const char* path; // narrow output path (UTF-8, else GBK), alive until 284
    uint8_t reserved2[56];
} DocoraMergeCreate;

// Searchable-PDF writer records (107, 114, 115). Every byte not named is 0.
// Open record of 107: the stream is a std::ostream* (binary), the caller's; the engine writes to
// it only inside 108, and the caller destroys it after 108.
typedef struct DocoraPdfWriterOpen {
    uint32_t size; // 52
    uint8_t reserved1[8];
    uint32_t three; // 3
    uint32_t four;  // 4
    void* stream;   // std::ostream*
    uint8_t reserved2[12];
    uint32_t k512; // 512
    uint8_t reserved3[8];
} DocoraPdfWriterOpen;

// Font record of 114 op 6. The family is a narrow name ("SimSun"); the engine draws every run in
// its built-in CJK font, which stands in for it.
typedef struct DocoraPdfFontRec {
    uint32_t size; // 52
    const char* family;
    double fontSize; // page units of the writer (points)
    uint32_t charset; // 134
    uint8_t reserved[20];
    const char* family2;
} DocoraPdfFontRec;

// Text run of 114 op 13: invisible text (render mode 3) from origin (x, y), y up from the page
// bottom, in the size of the last op 6; spacing[k] is extra room after unit k (length - 1 values,
// may be NULL). A run that the font sets narrower than width (its box's width; 0 for none) is
// stretched horizontally to it, so that its characters lie over the ones a picture shows.
typedef struct DocoraPdfTextRunRec {
    uint32_t size; // 88
    double x;
    double y;
    uint32_t one; // 1
    const docora_u16* text; // UTF-16, NUL-terminated
    uint32_t length;        // UTF-16 units
    const double* spacing;
    double width;
    uint8_t reserved[36];
} DocoraPdfTextRunRec;

// Page picture of 115 op 36: a JPEG drawn into dest (x, y, w, h; y up from the page bottom).
typedef struct DocoraPdfImageRec {
    uint32_t size; // 180
    uint32_t k75;  // 75
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel; // 24
    uint32_t jpegLength;
    uint8_t reserved1[8];
    uint32_t one; // 1
    uint8_t reserved2[8];
    const unsigned char* jpeg; // the caller's until 115 returns
    uint8_t reserved3[8];
    int32_t src[4];  // 0, 0, width, height
    double dest[4];  // 0, 0, page width, page height
    uint8_t reserved4[72];
} DocoraPdfImageRec;

#pragma pack(pop)

#if defined(__cplusplus)
#define DOCORA_CHECK(e) static_assert(e, #e)
DOCORA_CHECK(sizeof(DocoraOpenBlock) == 728 && offsetof(DocoraOpenBlock, context) == 8 &&
             offsetof(DocoraOpenBlock, fd) == 20);
DOCORA_CHECK(sizeof(DocoraEventRec) == 16 && offsetof(DocoraEventRec, b) == 12);
DOCORA_CHECK(sizeof(DocoraPictureRec) == 64 && offsetof(DocoraPictureRec, sliceW) == 32 &&
             offsetof(DocoraPictureRec, dataSize) == 44 && offsetof(DocoraPictureRec, data) == 48 &&
             offsetof(DocoraPictureRec, view) == 56);
DOCORA_CHECK(sizeof(DocoraRunRecord) == 16);
DOCORA_CHECK(sizeof(DocoraRegionReq) == 44 && offsetof(DocoraRegionReq, zoom) == 12 &&
             offsetof(DocoraRegionReq, x) == 16 && offsetof(DocoraRegionReq, dpi) == 40);
DOCORA_CHECK(sizeof(DocoraWordRec) == 94 && offsetof(DocoraWordRec, size) == 50 &&
             offsetof(DocoraWordRec, baseline) == 58 && offsetof(DocoraWordRec, glyphCount) == 66 &&
             offsetof(DocoraWordRec, extentA) == 70 && offsetof(DocoraWordRec, edges) == 78 &&
             offsetof(DocoraWordRec, text) == 86);
DOCORA_CHECK(sizeof(DocoraPathRec) == 36 && offsetof(DocoraPathRec, segmentCount) == 12 &&
             offsetof(DocoraPathRec, kinds) == 16 && offsetof(DocoraPathRec, coords) == 24);
DOCORA_CHECK(sizeof(DocoraImageRec) == 32 && offsetof(DocoraImageRec, x1) == 12 &&
             offsetof(DocoraImageRec, index) == 28);
DOCORA_CHECK(sizeof(DocoraPageRec) == 84 && offsetof(DocoraPageRec, wordCount) == 16 &&
             offsetof(DocoraPageRec, words) == 20 && offsetof(DocoraPageRec, pathCount) == 28 &&
             offsetof(DocoraPageRec, paths) == 32 && offsetof(DocoraPageRec, imageCount) == 40 &&
             offsetof(DocoraPageRec, images) == 44 && offsetof(DocoraPageRec, box) == 68);
DOCORA_CHECK(sizeof(DocoraImageSaveReq) == 24 && offsetof(DocoraImageSaveReq, path) == 16);
DOCORA_CHECK(sizeof(DocoraCatalogNode) == 54 && offsetof(DocoraCatalogNode, destText) == 16 &&
             offsetof(DocoraCatalogNode, child) == 32 && offsetof(DocoraCatalogNode, next) == 40 &&
             offsetof(DocoraCatalogNode, titleLength) == 48 &&
             offsetof(DocoraCatalogNode, title) == 52);
DOCORA_CHECK(sizeof(DocoraLinkAction) == 32 && offsetof(DocoraLinkAction, fourth) == 16 &&
             offsetof(DocoraLinkAction, url) == 24);
DOCORA_CHECK(sizeof(DocoraLinkRec) == 40 && offsetof(DocoraLinkRec, action) == 8 &&
             offsetof(DocoraLinkRec, red) == 16 && offsetof(DocoraLinkRec, areas) == 24 &&
             offsetof(DocoraLinkRec, title) == 32);
DOCORA_CHECK(sizeof(DocoraLinkBuf) == 16 && offsetof(DocoraLinkBuf, links) == 8);
DOCORA_CHECK(sizeof(DocoraSearchRec) == 274 && offsetof(DocoraSearchRec, options) == 258 &&
             offsetof(DocoraSearchRec, contextChars) == 270);
DOCORA_CHECK(sizeof(DocoraHitRec) == 16 && offsetof(DocoraHitRec, context) == 4 &&
             offsetof(DocoraHitRec, count) == 12);
DOCORA_CHECK(sizeof(DocoraAttachRec) == 792 && offsetof(DocoraAttachRec, name) == 16 &&
             offsetof(DocoraAttachRec, path) == 272);
DOCORA_CHECK(sizeof(DocoraSaveRec) == 144 && offsetof(DocoraSaveRec, range) == 4 &&
             offsetof(DocoraSaveRec, operation) == 12 && offsetof(DocoraSaveRec, source) == 16 &&
             offsetof(DocoraSaveRec, sourceSuffix) == 24 && offsetof(DocoraSaveRec, target) == 80 &&
             offsetof(DocoraSaveRec, progress) == 120 && offsetof(DocoraSaveRec, noteStream) == 136);
DOCORA_CHECK(sizeof(DocoraMergeCreate) == 124 && offsetof(DocoraMergeCreate, type) == 8 &&
             offsetof(DocoraMergeCreate, path) == 60);
DOCORA_CHECK(sizeof(DocoraPdfWriterOpen) == 52 && offsetof(DocoraPdfWriterOpen, three) == 12 &&
             offsetof(DocoraPdfWriterOpen, stream) == 20 && offsetof(DocoraPdfWriterOpen, k512) == 40);
DOCORA_CHECK(sizeof(DocoraPdfFontRec) == 52 && offsetof(DocoraPdfFontRec, fontSize) == 12 &&
             offsetof(DocoraPdfFontRec, charset) == 20 && offsetof(DocoraPdfFontRec, family2) == 44);
DOCORA_CHECK(sizeof(DocoraPdfTextRunRec) == 88 && offsetof(DocoraPdfTextRunRec, y) == 12 &&
             offsetof(DocoraPdfTextRunRec, one) == 20 && offsetof(DocoraPdfTextRunRec, text) == 24 &&
             offsetof(DocoraPdfTextRunRec, length) == 32 && offsetof(DocoraPdfTextRunRec, spacing) == 36 &&
             offsetof(DocoraPdfTextRunRec, width) == 44);
DOCORA_CHECK(sizeof(DocoraPdfImageRec) == 180 && offsetof(DocoraPdfImageRec, jpegLength) == 20 &&
             offsetof(DocoraPdfImageRec, one) == 32 && offsetof(DocoraPdfImageRec, jpeg) == 44 &&
             offsetof(DocoraPdfImageRec, src) == 60 && offsetof(DocoraPdfImageRec, dest) == 76);
#undef DOCORA_CHECK
#endif

// Rectangle k (left, top, right, bottom) of a text-run record.
static inline const int32_t* docora_run_rect(const DocoraRunRecord* r, int k)
{
    return (const int32_t*)((const unsigned char*)r + sizeof(DocoraRunRecord)) + 4 * k;
}

// Rectangle k (left, top, right, bottom) of a hit record of 340.
static inline const int32_t* docora_hit_rect(const DocoraHitRec* h, int k)
{
    return (const int32_t*)((const unsigned char*)h + sizeof(DocoraHitRec)) + 4 * k;
}

// Destination text of a kind-2 outline node (the pointer stored at offset 4).
static inline docora_u16* docora_node_kind2_text(const DocoraCatalogNode* n)
{
    docora_u16* p;
    __builtin_memcpy(&p, (const unsigned char*)n + 4, sizeof p);
    return p;
}

typedef int (*DocoraEventCallback)(int code, void* record);
typedef int (*DocoraViewCallback)(void* doc, int i1, int i2, int i3, int i4, int i5, int i6, int i7,
                                  int i8, intptr_t selector);
typedef int (*DocoraWriteCallback)(void* sink, const void* data, int len);
// Page callback of 340: hits NULL and count 0 for a page without hits; setting *stop to 1 ends
// the search after this call.
typedef void (*DocoraSearchCallback)(void* context, int pageIndex0, int* stop,
                                     DocoraHitRec** hits, int count);

// ---- lifecycle, options and callbacks ----
// 344: engine log file (UTF-8 path) and level; lines at or below the level are written. A new log
// gets mode 0600; a symbolic link in the log's place is not followed (no log is written then).
DOCORA_API void docora_344(const char* logPath, int level);
// 204: start the engine (reference-counted; any entry used earlier starts it lazily).
DOCORA_API void docora_204(void);
// 125: shut down; only the call that brings the count to 0 stops the workers and drops caches.
// Open documents stay usable. At count 0 it does nothing.
DOCORA_API void docora_125(void);
// 81: named engine option ("MaxPredrawThread", "ForceBackground", "ForceBackgroundMinValue",
// "SetClientAllocFun", ...). Unknown names are ignored. Returns 0.
DOCORA_API int docora_81(const char* name, intptr_t value);
// 336: page-picture cache set-up; only the cache folder is created (no disk cache is kept).
DOCORA_API void docora_336(int diskBytes, int count, const char* cacheDir, int on, int memBytes,
                           int maxObjs);
// 342: install the event callback (NULL: events are dropped). Only event 15 is ever sent:
// documents open synchronously (every page is ready at once, see 135) and embedded notes are
// read with 24/25, so events 5-8 and 11-14 have nothing to announce.
DOCORA_API void docora_342(DocoraEventCallback cb);
// 366: install the view callback (NULL: every render is wanted).
DOCORA_API void docora_366(DocoraViewCallback cb);
// 21: reading background 0x00BBGGRR for view renders (363 and 321, not 360).
DOCORA_API void docora_21(int bgr);
// 126: re-apply display settings (the engine keeps no page pictures, so nothing to drop).
DOCORA_API void docora_126(int zero, int what);
// 367: how many times the engine's work has run out of memory so far (an allocation failed,
// whoever caught it): on the calling thread (0), or on every thread of the process (1). An entry
// during which the calling thread's count grew made its result short of memory: a page record or
// text made then may lack parts, and is no answer about the page. With the environment variable
// DOCORA_FAIL_ALLOCATIONS_FROM set to a number of bytes at an engine start (204), each of MuPDF's
// allocations of at least that size fails (for tests).
DOCORA_API long docora_367(int wholeProcess);

// ---- opening and closing ----
// 6: new open context (error slot); release with 8.
DOCORA_API void* docora_6(void);
// 8: release an open context and its error text.
DOCORA_API void docora_8(void* ctx);
// 1: error code of the last failed 274 on ctx; 0 = none. Codes: 1 unreadable file, 2 format
// not openable, 5 out of memory, 7 broken cross-reference, 12 other, 13 password needed,
// 15 unsupported security handler.
DOCORA_API int docora_1(void* ctx);
// 291: UTF-8 error text of the failed open, or NULL; valid until 8.
DOCORA_API const char* docora_291(void* ctx);
// 274: open by UTF-16 path (or from the block's descriptor) with the 728-byte block; document
// or NULL (code stored in the block's context). The file is opened once and read through that
// one descriptor; anything but a regular file (a FIFO, a folder) fails with code 2 at once,
// without being read. Close with 7 or 136.
DOCORA_API void* docora_274(const docora_u16* path, DocoraOpenBlock* blk);
// 4: open by narrow path; document or NULL. Close with 7.
DOCORA_API void* docora_4(const char* path);
// 7: close a document: cancels its queued renders, waits for running ones, frees it.
DOCORA_API void docora_7(void* doc);
// 136: release a document (same as 7).
DOCORA_API void docora_136(void* doc, int zero);
// 122: document type by content: 3 PDF, 4 other openable format, 1/2 maker formats (only
// when their content is PDF), 0 not openable.
DOCORA_API int docora_122(const docora_u16* path);
// 361: document option; only "toUnicodeDir" (UTF-16 folder of garbled-text repair maps,
// empty = none): its "*.tounicode" maps (written by 362) replace the characters of those fonts'
// glyphs in every later text output of the document. Returns 0.
DOCORA_API int docora_361(void* doc, const char* name, const docora_u16* value);

// ---- page information ----
// 9: page count; 0 for a NULL or failed document.
DOCORA_API int docora_9(void* doc);
// 135: page state; 3 = ready (every existing page), 0 otherwise.
DOCORA_API int docora_135(void* doc, int page, int zero);
// 36: page size in page units, rotation applied; writes exactly wh[0], wh[1] (zeros on error).
DOCORA_API void docora_36(void* doc, int page, int* wh, int zero);
// 37: 1 when the page is a picture page (no text, images cover at least 80 %), else 0.
DOCORA_API int docora_37(void* doc, int page);

// ---- rendering ----
// 363: asynchronous render request. Mode 0 ("try") returns 1 when the page exists; mode 1
// queues the render (duplicates coalesced, newest first, prefetches flagged 0x20000 after the
// others) and returns 1. The picture arrives as event 15 on a worker thread after the view
// callback answered 1. *zoomPercent may be lowered when the picture would be too large. 0 on
// failure. With kDocoraRender32 OR-ed into the page
// argument the picture comes as 32-bit words 0xFFRRGGBB (stride = width x 4), which a view can
// draw as they are; without it, RGB888 as for 360.
#define kDocoraRender32 0x100000
DOCORA_API int docora_363(void* doc, int pageAndFlag, int zero, int* zoomPercent, int dpi,
                          int mode, int viewIndex);
// 365: free a pixel buffer the engine returned (event 15, 360, 321). Returns 0.
DOCORA_API int docora_365(int zero, void* buffer);
// 360: synchronous render on white; RGB buffer (free with 365) and its size, or NULL with
// *stride = 0. Pictures beyond 20000 x 20000 pixels fail.
DOCORA_API unsigned char* docora_360(void* doc, int page, float zoomPercent, int dpi, int k200,
                                     int* w, int* h, int* stride);
// 321: synchronous render of a pixel region with the reading background; out[0] width,
// out[1] height, out[2] stride, rest 0. Free with 365; NULL on failure.
DOCORA_API unsigned char* docora_321(void* doc, int page, const DocoraRegionReq* req, int out[8]);

// ---- text ----
// 13: text selection between two points (page units): flags 5 stream, 4 block (rectangle),
// 7 whole page, 8 line at the point, 9 word at the point. Record or NULL; free with 15.
DOCORA_API DocoraRunRecord* docora_13(void* doc, int fromX, int fromY, int toX, int toY,
                                      int flags, int page);
// 15: free a record of 13 (NULL accepted).
DOCORA_API void docora_15(DocoraRunRecord* rec);
// 17: page text, lines joined by CR LF; writes at most capacity units (no NUL), returns the
// number written; 0 when the page has no text, -1 on failure.
DOCORA_API int docora_17(void* doc, int page, docora_u16* buf, int capacity);

// ---- text search ----
// 340: synchronous search of the whole document: cb is called once per page, in page order,
// on the calling thread, with context as its first argument; every call is done when 340
// returns. Case is folded unless option 0x02; with 0x01 the full-width forms U+FF01-U+FF5E and
// U+3000 match their half-width forms. A hit may run over a line end: a space of the keyword
// matches the line break, and a line break inside a word is skipped. Returns a handle to free
// with 54, or NULL (bad document or record, empty keyword, no callback: no calls are made).
DOCORA_API void* docora_340(void* doc, const DocoraSearchRec* rec, DocoraSearchCallback cb,
                            void* context);
// 54: free a handle of 340 (NULL and unknown handles are ignored).
DOCORA_API void docora_54(void* searchHandle);

// ---- embedded notes (read side) ----
// 24: byte length of the note XML stored in the document; 0 when none.
DOCORA_API int docora_24(void* doc);
// 25: copy the note XML (UTF-8) into buf; copies at most size - 1 bytes and terminates.
DOCORA_API int docora_25(void* doc, char* buf, int size);

// ---- embedded notes (write side) ----
// The note XML is stored as the unlisted embedded file that 24 and 25 read; its "Color" values
// are stored in the order AABBGGRR (callers pass them as note files write them, AARRGGBB).
// 74: store len bytes of note XML in the existing document file at path (narrow: UTF-8, else
// GBK), replacing notes stored before. The file is rewritten through a fresh file beside it.
// 1 written; 0 when the file's content is not PDF or writing failed (the file is untouched).
DOCORA_API int docora_74(const char* path, const char* noteXml, int len);
// 314: a new empty byte stream; NULL on failure. Free with 316.
DOCORA_API void* docora_314(void);
// 315: op 1 appends len bytes; op 4 (bytes NULL, len 0) marks the stream finished, after which
// nothing is appended. 1 ok; 0 for an unknown stream, another op or bad arguments.
DOCORA_API int docora_315(void* stream, int op, const void* bytes, int len);
// 316: free a stream (NULL and unknown handles are ignored).
DOCORA_API void docora_316(void* stream);

// ---- note icons ----
// 76: the vector icon id (32 a bookmark, any other id a note) of the icon set name (only
// "ZekNote"; NULL for others) as a command stream: opcode byte, then points of two
// little-endian int32 relative to the caller's origin; 1 move to, 2 line to, 3 quadratic
// (control, end), 4 cubic (three points), 0 end. Each point (u, v) of the unit square (y up) is
// mapped by matrix to (m[0] u + m[2] v, m[1] u + m[3] v); size is the icon's edge. Free with 77.
DOCORA_API unsigned char* docora_76(const char* name, int id, int size, const int matrix[4]);
// 77: free a stream of 76 (NULL accepted).
DOCORA_API void docora_77(unsigned char* stream);

// ---- note text coding (text fields of note files) ----
// Both coding entries use a two-call length protocol: with out NULL the byte length of the
// result is stored in *len and returned; then out must hold *len bytes (96: plus a NUL, which
// it writes) and the result's length is stored in *len and returned. -1 on failure (bad
// arguments, a buffer too small), nothing written then.
// 96: encode byteCount bytes of UTF-16 text as ASCII-safe text (a marker plus base64 of the
// UTF-16LE bytes).
DOCORA_API int docora_96(const void* utf16, int byteCount, char* out, int* len);
// 97: decode NUL-terminated text of 96 into UTF-16 bytes (not terminated); text without the
// marker is read as UTF-8 (bad bytes become U+FFFD). 97(96(x)) == x.
DOCORA_API int docora_97(const char* text, char* out, int* len);
// 100: decipher length bytes of decoded text in place with a note file's password (UTF-8).
// Nothing here writes protected text, so the bytes stay as they are. 1 ok, 0 bad arguments.
DOCORA_API int docora_100(void* buffer, const char* password, int length);

// ---- outline, links, attachments, images ----
// 252: outline root (first top-level node), engine-owned until the document is closed; NULL
// when the document has none. The three pointers are unused.
DOCORA_API DocoraCatalogNode* docora_252(void* doc, void* r1, void* r2, void* r3);
// 253: free a malloc'ed node list: the node, its child subtree and its next chain (NULL ok).
// Never pass a tree of 252.
DOCORA_API void docora_253(DocoraCatalogNode* node);
// 219: buf NULL: link count of the page; else fills buf->links[0..buf->count-1] and returns the
// number filled. Records are freed with 220; the buffer itself is the caller's.
DOCORA_API int docora_219(void* doc, int page, DocoraLinkBuf* buf);
// 220: free the link records buf points to (and set those pointers to NULL).
DOCORA_API void docora_220(DocoraLinkBuf* buf);
// 268: op 7: attachment count (rec NULL); op 8: fill the record whose indexOrSize holds the
// index (size 792): 1 ok, 0 failure.
DOCORA_API int docora_268(void* doc, int op, DocoraAttachRec* rec, int size);
// 279: stream attachment index through write; 1 ok, 0 failure (a short write fails).
DOCORA_API int docora_279(void* doc, int index, void* sink, DocoraWriteCallback write);
// 59: number of images drawn on the page (0 when none or on failure).
DOCORA_API int docora_59(void* doc, int page);
// 63: image info: left, top, right, bottom (page units), bits per component, pixel width,
// pixel height, rotation (0/90/180/270); zeros on error.
DOCORA_API void docora_63(void* doc, int page, int index, int out[8]);
// 64: where the same picture (the same image, turned the same) was first asked about through 64
// on this handle: out = {page, index}, the image's own the first time; 1 found, 0 no such image
// (out = page, index). A picture drawn many times is saved once, its places naming that file.
DOCORA_API int docora_64(void* doc, int page, int index, int out[2]);
// 60: write the image to exactly req->path, turned clockwise by req->rot (0, 90, 180, 270: the
// bRot of 63, so it stands as on the page; 0 keeps the stored orientation); 1 written, 0 failure.
DOCORA_API int docora_60(void* doc, const DocoraImageSaveReq* req);

// ---- garbled-text repair ----
// 89: finds the fonts of the document at path whose glyphs map to nothing usable and writes their
// glyph strips ("m_s_n.jpg": strip s of n glyphs of font m, at most 20, black on white) and maps
// ("m.map": ten characters and the font's key, then one hexadecimal glyph id a line, in strip
// order) into folder, fonts and glyphs in the order they first appear (flags 1 base, 2 extra,
// 4/8 without or with recognition, 16 also embedded CID fonts without ToUnicode). 2 when at
// least one font was written; otherwise nothing is written: 0 nothing garbled, or one of:
#define kDocoraGlyphsBadArguments (-1)
#define kDocoraGlyphsNoDocument (-2)  // the document does not open
#define kDocoraGlyphsNotWritten (-3)  // drawing or writing the files failed
DOCORA_API int docora_89(const docora_u16* path, int flags, const docora_u16* folder);
// 362: writes the character map of one font to outPath ("m.tounicode"): the key, then each glyph
// code with the UTF-16 unit at the same index of text (codes beyond the text are left out).
// Written whole or not at all; 1 written, 0 failure.
DOCORA_API int docora_362(int key, const int* codes, int count, const docora_u16* text,
                          int textLength, const docora_u16* outPath);

// ---- layout analysis ----
// 334: raw page content (words, paths, images); NULL on failure. Free with 335.
DOCORA_API DocoraPageRec* docora_334(void* doc, int page);
// 335: free a page record and everything it points to (NULL ok).
DOCORA_API void docora_335(DocoraPageRec* rec);

// ---- digest and service token ----
// 93: MD5 of len bytes.
DOCORA_API void docora_93(unsigned char out[16], const void* bytes, int len);
// 339: service token for identity ("appId|appKey|orgKey") at timeMs: writes n bytes of UTF-8
// (unterminated, 0 < n < cap) and returns n; 0 on failure (bad identity, small buffer).
DOCORA_API int docora_339(const char* identity, long long timeMs, char* buf, int cap);

// ---- saving pages and merging ----
// 278: save a page range, or a PDF copy, of the document at rec->source as a new file at
// rec->target (see DocoraSaveRec). The progress call comes after each page copied, with the
// page total and the pages done; an answer of 0 stops. The copy keeps the outline entries that
// point into its pages, re-targeted to its own page numbers (entries of pages left out go, their
// kept sub-entries take their place). Non-zero when the target was written;
// 0 on failure or stop (also for a page outside the document), and then no target is left and
// an earlier file of that name is untouched. The strings stay the caller's.
DOCORA_API int docora_278(DocoraSaveRec* rec);
// 281: a new merger writing to rec->path; NULL on failure. Release with 284.
DOCORA_API void* docora_281(const DocoraMergeCreate* rec);
// 282: append the pages range ("A-B", or any 278 range text) of the file at path (narrow:
// UTF-8, else GBK) to the merger; suffix ("." + suffix, UTF-8) is not read, reserved is not
// touched. The number of pages added, or 0 on failure (unknown merger, unopenable file, page
// outside the file), when the merger is unchanged. The source is fully read on return.
DOCORA_API int docora_282(void* merger, const char* path, const char* suffix, const char* range,
                          int* reserved);
// 283: write the merged document to the merger's path, once. 1 written; 0 when nothing was
// added, it was written already, or writing failed (then no file is left).
DOCORA_API int docora_283(void* merger);
// 284: release a merger (NULL and unknown handles are ignored); written or not.
DOCORA_API void docora_284(void* merger);
// ---- searchable-PDF writer ----
// A new PDF written page by page: per page 113 (size), 109, then per text run 114 op 9, 6, 13,
// then 115 op 36 (the picture, drawn over the runs), then 110; 108 at the end. Writer and page
// handles are opaque and never reused; a NULL, finished or unknown handle does nothing.
// 107: new writer on the record's stream; NULL on failure.
DOCORA_API void* docora_107(const DocoraPdfWriterOpen* rec);
// 108: ends an open page, writes the document to the stream (the only write) and frees the
// writer; 1 written, 0 failure (also a stream that reports an error).
DOCORA_API int docora_108(void* writer);
// 109: adds a page of the pending size (113; 595 x 842 before any) and returns it; NULL on
// failure. An open page is ended first.
DOCORA_API void* docora_109(void* writer);
// 110: ends the writer's open page (page must be it).
DOCORA_API void docora_110(void* writer, void* page);
// 113: sets the pending page size rect = {0, 0, width, height} (points) for the next 109; page
// is ignored (callers pass the previous page or NULL).
DOCORA_API void docora_113(void* writer, void* page, const double rect[4], int zero);
// 114: drawing on the open page: op 9 + six doubles (text matrix a b c d e f), op 6 +
// const DocoraPdfFontRec*, op 13 + const DocoraPdfTextRunRec*. Other ops are ignored.
DOCORA_API void docora_114(void* writer, void* page, int op, ...);
// 115: op 36 + const DocoraPdfImageRec*: the JPEG drawn into the record's destination.
DOCORA_API void docora_115(void* writer, void* page, int op, const DocoraPdfImageRec* rec);
