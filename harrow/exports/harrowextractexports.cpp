// The extraction exports over harrow's own build of the bibliographic extractor (namespace
// harrow_extract): the driver classifies, runs the field workers and writes `Extract`.
#include "harrow.h"

#include "api/exportguard.h"
#include "extract/classify.h"
#include "extract/extractdriver.h"
#include "markup.h"

#include <utility>

// Runs the extractor on text lines that come as a loaded CMarkup, as a file path or through a
// feed. Extraction calls go through GuardedExport, whose first argument is the value the caller
// gets on failure. A feed is created first, receives its pages as a MarkupSink, is then asked for
// its result and is destroyed last.
static_assert(EXTRACT_FOR_HARROW, "harrow's exports call harrow's build of the extractor");

int HarrowAuxReadingInfos2(CMarkup* textLines, CMarkup* result, int fieldBits) {
    if (textLines == nullptr || result == nullptr)
        return -1;
    return GuardedExport(
        -1, [&] { return harrow_extract::extractInfomation(*textLines, *result, fieldBits); });
}

int HarrowAuxReadingInfosFromFile(const char* textLinesPath, CMarkup* result, int fieldBits) {
    if (textLinesPath == nullptr || result == nullptr)
        return -1;
    return GuardedExport(-1, [&] {
        return harrow_extract::extractInfomationFromFile(textLinesPath, *result, fieldBits);
    });
}

// The caller owns the feed and releases it with HarrowAuxReadingFeedDestroy; null means it could
// not be made.
MarkupSink* HarrowAuxReadingFeedCreate(int fieldBits) {
    return GuardedExport(static_cast<MarkupSink*>(nullptr),
                         [&] { return new harrow_extract::PagesExtraction(fieldBits); });
}

// The cast is unchecked, here and in the exports below, so the feed must come from
// HarrowAuxReadingFeedCreate.
void HarrowAuxReadingFeedExpectPages(MarkupSink* feed, int pages) {
    if (feed != nullptr)
        static_cast<harrow_extract::PagesExtraction*>(feed)->expectPages(pages);
}

bool HarrowAuxReadingFeedResult(MarkupSink* feed, CMarkup* result) {
    // finish needs somewhere to put its code, which is dropped here: the caller learns only true
    // or false.
    int32_t code = 0;
    return feed != nullptr && result != nullptr && GuardedExport(false, [&] {
               return static_cast<harrow_extract::PagesExtraction*>(feed)->finish(*result, code);
           });
}

int HarrowAuxReadingFeedResultFromFile(MarkupSink* feed, const char* textLinesPath,
                                       CMarkup* result) {
    if (feed == nullptr || textLinesPath == nullptr || result == nullptr)
        return -1;
    return GuardedExport(-1, [&] {
        return static_cast<harrow_extract::PagesExtraction*>(feed)->finish(textLinesPath, *result);
    });
}

// A null feed is allowed, as delete ignores it.
void HarrowAuxReadingFeedDestroy(MarkupSink* feed) {
    delete static_cast<harrow_extract::PagesExtraction*>(feed);
}

int HarrowAuxReadingInfos(std::string textLinesPath, std::string resultPath, int fieldBits) {
    return GuardedExport(-1, [&] {
        return harrow_extract::extractInfomation(std::move(textLinesPath), std::move(resultPath),
                                                 fieldBits);
    });
}

bool IsExtractAuxReadingAllowed(const char* textLinesPath) {
    // The extractor answers 0 for a document it accepts, so 0 becomes true; a null path or a
    // failure reads as not allowed.
    return textLinesPath != nullptr &&
           GuardedExport(false, [&] { return harrow_extract::isCanBeExtract(textLinesPath) == 0; });
}

bool IsExtractAuxReadingAllowed2(CMarkup* textLines) {
    return textLines != nullptr &&
           GuardedExport(false, [&] { return harrow_extract::isCanBeExtractDoc(*textLines) == 0; });
}
