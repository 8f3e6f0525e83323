#include "auxreading.h"

#include "harrow.h"
#include "markup.h"
#include "xmlfiles.h"

namespace runnel {

void writeAuxReadingResult(CMarkup& textLines, const QString& resultPath) {
    CMarkup output;
    HarrowAuxReadingInfos2(&textLines, &output, kAuxReadingFields);
    saveXml(resultPath, output);
}

} // namespace runnel
