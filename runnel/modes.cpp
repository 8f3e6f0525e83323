#include "modes.h"

#include "auxreading.h"
#include "commondatas.h"
#include "docora.h"
#include "documentsteps.h"
#include "pageimages.h"
#include "tempxml.h"

#include <cstdio>
#include <string>

namespace runnel {

namespace {

// The temporary file is claimed here, so runs that never reach the layout step leave none.
// documentClass: see getLayoutAnalysisXmlFile.
bool layoutStep(RunContext& c, int* documentClass = nullptr) {
    c.tempXmlPath = claimTempXmlPath(c.resultPath);
    return getLayoutAnalysisXmlFile(c.mode, c.pageCount, c.documentPathNarrow, c.tempXmlPath,
                                    c.toUnicodeDir, documentClass);
}

int finish(const RunContext& c) {
    std::remove(c.tempXmlPath.c_str());
    docora_125();
    return 0;
}

int runCommonDatas(RunContext& c) {
    if (c.documentClass == kClassScanned) {
        writeShortCommonDatasResult(c.resultPath, c.pageCount, true);
        return 0;
    }
    if (!layoutStep(c)) {
        writeShortCommonDatasResult(c.resultPath, c.pageCount, false);
        releaseUnusedTempXml(c.tempXmlPath);
        return -1;
    }
    writeCommonDatasResult(c.tempXmlPath, c.resultPath, c.documentClass, c.pageCount);
    return finish(c);
}

int runPageImages(RunContext& c) {
    if (c.documentClass == kClassScanned)
        return 0;
    const bool textLines = layoutStep(c);
    writePageImagesResult(textLines ? c.tempXmlPath : std::string(), c.documentPathNarrow,
                          c.pageCount, c.resultPath);
    return finish(c);
}

// The class comes from the layout step's own reading of the pages rather than a pass of its
// own. Only a scanned document needs it, and that one gets the empty result a failed or skipped
// layout step gets too.
int runAuxReading(RunContext& c) {
    const bool textLines = layoutStep(c, &c.documentClass) && c.documentClass != kClassScanned;
    writeAuxReadingResult(textLines ? c.tempXmlPath : std::string(), c.resultPath);
    return finish(c);
}

} // namespace

int runAnalysis(RunContext& c) {
    if (c.mode < 1 || c.mode > 3) {
        docora_125();
        return 0;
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
