/*
 * Brings harrow's extraction to a saved result, either in one go over a finished text-line file or
 * through a feed that is filled while the layout step runs.
 */
#include "auxreading.h"

#include "harrow.h"
#include "markup.h"
#include "xmlfiles.h"

namespace runnel {

bool writeAuxReadingResult(const std::string& textLinesPath, const std::string& resultPath) {
    CMarkup output;
    if (textLinesPath.empty()) {
        CMarkup none;
        HarrowAuxReadingInfos2(&none, &output, kAuxReadingFields);
    } else {
        HarrowAuxReadingInfosFromFile(textLinesPath.c_str(), &output, kAuxReadingFields);
    }
    return saveXml(resultPath, output);
}

// The feed lives from here to the destructor, so the sink that pages() hands out must not be used
// after this object ends.
AuxReadingAlongside::AuxReadingAlongside(int expectedPages)
    : m_pages(HarrowAuxReadingFeedCreate(kAuxReadingFields)) {
    HarrowAuxReadingFeedExpectPages(m_pages, expectedPages);
}

AuxReadingAlongside::~AuxReadingAlongside() {
    HarrowAuxReadingFeedDestroy(m_pages);
}

bool AuxReadingAlongside::writeResult(const std::string& textLinesPath,
                                      const std::string& resultPath) {
    // With no file, what the feed gathered is left unused.
    if (textLinesPath.empty())
        return writeAuxReadingResult(textLinesPath, resultPath);
    CMarkup output;
    HarrowAuxReadingFeedResultFromFile(m_pages, textLinesPath.c_str(), &output);
    return saveXml(resultPath, output);
}

} // namespace runnel
