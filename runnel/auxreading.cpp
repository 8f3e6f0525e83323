#include "auxreading.h"

#include "harrow.h"
#include "markup.h"
#include "xmlfiles.h"

namespace runnel {

bool writeAuxReadingResult(const std::string& textLinesPath, const QString& resultPath) {
    CMarkup output;
    if (textLinesPath.empty()) {
        CMarkup none;
        HarrowAuxReadingInfos2(&none, &output, kAuxReadingFields);
    } else {
        HarrowAuxReadingInfosFromFile(textLinesPath.c_str(), &output, kAuxReadingFields);
    }
    return saveXml(resultPath, output);
}

AuxReadingAlongside::AuxReadingAlongside() {
    m_thread = std::thread([this] {
        try {
            m_done = HarrowAuxReadingInfosWhileWritten(&m_follow, &m_output, kAuxReadingFields);
        } catch (...) {
            m_done = false; // the finished file gets its turn in writeResult
        }
    });
}

AuxReadingAlongside::~AuxReadingAlongside() {
    join();
}

void AuxReadingAlongside::join() {
    m_follow.finish();
    if (m_thread.joinable())
        m_thread.join();
}

bool AuxReadingAlongside::writeResult(const std::string& textLinesPath,
                                      const QString& resultPath) {
    join();
    if (textLinesPath.empty() || !m_done)
        return writeAuxReadingResult(textLinesPath, resultPath);
    return saveXml(resultPath, m_output);
}

} // namespace runnel
