// Page loading: turns the raw page records of an engine document into CPDFPage objects.
//
// The pages hold copies of every word, image and path, so the caller may close the document as
// soon as loading returns. Records are checked before they are read: a null record skips its
// page (but a page the engine ran out of memory on throws std::bad_alloc), and a word with a
// negative glyph count or without edges or text is skipped. Pictures under 50 points on both
// sides are left out, and of the rest a page takes at most 1024, the largest. A path that leaves
// the layout no line (moves, curves and rectangles that are no thin bars alone) is left out too:
// it gives neither ruling lines nor table rules.
//
// A page of more than kMostPathSegments path segments is simplified as it is loaded: its paths
// give way to its kSimplifiedRules longest straight segments along an axis, each a path of its
// own, in their order on the page (of equal ones the earliest). Ruling lines and table rules come
// of such segments alone, and the page keeps its words and pictures.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// The pages of the corpus's documents have at most some 16,000 path segments, while a figure of
// a few rules placed thousands of times over a page reaches millions, each a path to the layout,
// which then held gigabytes of them.
constexpr size_t kMostPathSegments = 500000;
// Of the order of the ruling lines a page keeps, and far below the rules of one direction the
// table finder takes.
constexpr size_t kSimplifiedRules = 2048;

class CPDFPage;
struct DocoraPageRec;

// The engine entries page loading uses (page count, page record, record release, the count of
// the engine's memory failures). Tests put a fake in place of the engine here.
struct EnginePageSource {
    int (*pageCount)(void* doc);
    DocoraPageRec* (*loadPage)(void* doc, int page); // 1-based; null when there is none
    void (*releasePage)(DocoraPageRec* record);
    // The calling thread's count (argument 0); null: the source never runs out of memory.
    long (*memoryFailures)(int wholeProcess) = nullptr;
};

// docora's entries 9, 334, 335 and 367.
const EnginePageSource& DocoraPageSource();

// An engine page record, released with its source's releasePage when it goes.
using PageRecord = std::unique_ptr<DocoraPageRec, void (*)(DocoraPageRec*)>;

// The record of page (null when the page has none: it is damaged or missing, and skipped).
// Throws std::bad_alloc when the engine ran out of memory while reading the page: such a page
// is not damaged, and a result without it or with part of it would pass for the document's.
PageRecord LoadPageRecord(const EnginePageSource& engine, void* doc, int page);

// A new page (the caller's, for DestroyPages) with copies of the words, images and paths of
// record, checked as described above; the record stays the caller's.
CPDFPage* PageFromRecord(const DocoraPageRec& record);

// startPage..endPage of an n-page document as loading reads it: a start outside 1..n becomes 1
// and an end outside 1..n becomes n.
struct PageRange {
    int first = 1;
    int last = 0;
};
PageRange NormalisedPageRange(int pageCount, int startPage, int endPage);

// Appends one new page per loaded page of startPage..endPage (1-based, both included) to pages;
// the caller owns them and destroys them with DestroyPages. A start outside 1..n becomes 1 and
// an end outside 1..n becomes n; a start beyond the end loads nothing. Always true; throws
// std::bad_alloc as LoadPageRecord does.
bool ZGetRawPagesWithHandle(void* doc, std::vector<CPDFPage*>& pages, int startPage, int endPage,
                            const EnginePageSource& engine = DocoraPageSource());
