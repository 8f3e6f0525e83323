#include "modes.h"

#include "auxreading.h"
#include "commondatas.h"
#include "docora.h"
#include "documentsteps.h"
#include "markup.h"
#include "pageimages.h"
#include "tempxml.h"
#include "xmlfiles.h"

#include <cstdio>

namespace runnel {

namespace {

// The temporary file is claimed here, so runs that never reach the layout step leave none.
bool layoutStep(RunContext& c) {
    c.tempXmlPath = claimTempXmlPath(c.resultPath);
    return getLayoutAnalysisXmlFile(c.mode, c.pageCount, c.documentPathNarrow, c.tempXmlPath,
                                    c.toUnicodeDir);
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
    CMarkup textLines;
    if (layoutStep(c))
        loadXml(c.tempXmlPath, textLines);
    writePageImagesResult(textLines, c.documentPathNarrow, c.pageCount, c.resultPath);
    return finish(c);
}

int runAuxReading(RunContext& c) {
    CMarkup textLines;
    if (c.documentClass == kClassScanned) {
        writeAuxReadingResult(textLines, c.resultPath);
        return 0;
    }
    if (layoutStep(c))
        loadXml(c.tempXmlPath, textLines);
    writeAuxReadingResult(textLines, c.resultPath);
    return finish(c);
}

} // namespace

int runAnalysis(RunContext& c) {
    if (c.mode < 1 || c.mode > 3) {
        docora_125();
        return 0;
    }
    c.pageCount = getPageCounts(c.documentPathNarrow);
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
