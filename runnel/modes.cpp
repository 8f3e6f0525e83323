#include "modes.h"

#include "allocatortuning.h"
#include "auxreading.h"
#include "commondatas.h"
#include "docora.h"
#include "documentsteps.h"
#include "pageimages.h"
#include "tempxml.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace runnel {

namespace {

// The temporary file is claimed here, so runs that never reach the layout step leave none.
// documentClass, pages: see getLayoutAnalysisXmlFile.
bool layoutStep(RunContext& c, int* documentClass = nullptr, MarkupSink* pages = nullptr) {
    c.tempXmlPath = claimTempXmlPath(c.resultPath);
    return getLayoutAnalysisXmlFile(c.mode, c.pageCount, c.documentPathNarrow, c.tempXmlPath,
                                    c.toUnicodeDir, documentClass, pages);
}

// written: whether the run's result was saved whole. A run that could not save it (a full or
// read-only result folder) must not pass for done: palimo keeps results of runs that ended 0.
int finish(const RunContext& c, bool written) {
    std::remove(c.tempXmlPath.c_str());
    docora_125();
    return written ? 0 : -1;
}

int runCommonDatas(RunContext& c) {
    if (c.documentClass == kClassScanned)
        return writeShortCommonDatasResult(c.resultPath, c.pageCount) ? 0 : -1;
    if (!layoutStep(c)) {
        // A failed run leaves no result: the reader would take a short one with no pages for
        // the document's analysis.
        releaseUnusedTempXml(c.tempXmlPath);
        return -1;
    }
    return finish(c, writeCommonDatasResult(c.tempXmlPath, c.resultPath, c.documentClass,
                                            c.pageCount));
}

int runPageImages(RunContext& c) {
    if (c.documentClass == kClassScanned)
        return 0;
    const bool textLines = layoutStep(c);
    return finish(c, writePageImagesResult(textLines ? c.tempXmlPath : std::string(),
                                           c.documentPathNarrow, c.pageCount, c.resultPath));
}

// The class comes from the layout step's own reading of the pages rather than a pass of its
// own. Only a scanned document needs it, and that one gets the empty result a skipped layout
// step gets too (a document that does not open, or one above the page limit). A layout step
// that fails on a document it should read leaves no result: empty sections would stand for the
// document's analysis from then on, when the cause was only a full or read-only folder.
// The extraction takes the text-line pages as the layout step writes them; what it found is
// dropped for a scanned document or a failed layout step, as the file would be.
int runAuxReading(RunContext& c) {
    const bool analysed = c.pageCount > 0 && c.pageCount <= kMaxAnalysedPages;
    if (!analysed) {
        const bool laidOut = layoutStep(c, &c.documentClass);
        const bool textLines = laidOut && c.documentClass != kClassScanned;
        return finish(c, writeAuxReadingResult(textLines ? c.tempXmlPath : std::string(),
                                               c.resultPath));
    }
    bool written = false;
    {
        AuxReadingAlongside extraction(c.pageCount);
        if (layoutStep(c, &c.documentClass, extraction.pages())) {
            // The layout step's pages and the engine's caches are freed; the extraction's own
            // work is far smaller, and only the page records held for it stay.
            processtuning::giveBackFreePages();
            const bool textLines = c.documentClass != kClassScanned;
            written = extraction.writeResult(textLines ? c.tempXmlPath : std::string(),
                                             c.resultPath);
        }
    }
    return finish(c, written);
}

} // namespace

int runAnalysis(RunContext& c) {
    if (c.mode < 1 || c.mode > 3) {
        docora_125();
        return 0;
    }
    // A document that is not there is a failed run in every mode, not an empty result: mode 1
    // finds out in its layout step, modes 2 and 3 would otherwise save nothing and end 0.
    struct stat document {};
    if (c.mode != 1 && ::stat(c.documentPathNarrow.c_str(), &document) != 0) {
        std::fprintf(stderr, "runnel: %s: %s\n", c.documentPathNarrow.c_str(),
                     std::strerror(errno));
        docora_125();
        return -1;
    }
    const ResultFolderHold folder(c.resultPath);
    c.pageCount = getPageCounts(c.documentPathNarrow);
    if (c.mode != 3)
        c.documentClass = readDocumentClass(c.documentPathNarrow);
    switch (c.mode) {
    case 1:
        return runCommonDatas(c);
    case 2:
        return runPageImages(c);
    default:
        return runAuxReading(c);
    }
}

} // namespace runnel
