/*
 * Builds the common-data record in memory and saves it, with or without paragraphs after it. Both
 * writers fill a CommonDatasRecord and pass it through addCommonDatas. The full writer then has
 * harrow add the paragraphs to the same output and save it, or above the page limit saves the
 * record alone.
 */
#include "commondatas.h"

#include "documentsteps.h"
#include "harrow.h"
#include "markup.h"
#include "texttests.h"
#include "xmlfiles.h"

namespace runnel {

namespace {

const char* flag(int value) {
    return value != 0 ? "true" : "false";
}

void addElemWithAttrib(CMarkup& output, const char* elem, const char* attrib,
                       const std::string& value) {
    output.AddElem(elem);
    output.SetAttrib(attrib, value);
}

// The class settles the answer for 6 (Chinese) and for 0 and 1 (not Chinese). For other classes
// the text-line file is tested, and only a result of exactly 1 counts as Chinese.
bool isChineseDocument(const std::string& textLinesPath, int documentClass, int pageCount) {
    if (documentClass == kClassChinese)
        return true;
    if (documentClass == kClassTranslatable || documentClass == kClassScanned)
        return false;
    return isChineseTextFile(textLinesPath, pageCount) == 1;
}

} // namespace

void addCommonDatas(CMarkup& output, const CommonDatasRecord& record) {
    output.ResetPos();
    if (!output.FindElem("Extract")) {
        output.ResetPos();
        output.AddElem("Extract");
    }
    output.IntoElem();
    if (!output.FindElem("CommonDatas"))
        output.AddElem("CommonDatas");
    output.IntoElem();
    // Only the two parents are looked up first: a second call on the same output would add these
    // five elements again.
    addElemWithAttrib(output, "fileType", "isScanFile", flag(record.scanned));
    addElemWithAttrib(output, "language", "isChinese", flag(record.chinese));
    addElemWithAttrib(output, "translate", "IsTranslationAllowed", flag(record.translation));
    addElemWithAttrib(output, "pages", "pageCount", std::to_string(record.pageCount));
    addElemWithAttrib(output, "fileContent", "charCount", std::to_string(record.charCount));
    // The two steps out match the two IntoElem calls above.
    output.OutOfElem();
    output.OutOfElem();
}

bool writeCommonDatasResult(const std::string& textLinesPath, const std::string& resultPath,
                            int documentClass, int pageCount) {
    CMarkup output;
    CommonDatasRecord record;
    record.chinese = isChineseDocument(textLinesPath, documentClass, pageCount) ? 1 : 0;
    record.pageCount = pageCount;
    record.translation = documentClass == kClassTranslatable ? 1 : 0;
    addCommonDatas(output, record);
    // A page at a time: a thousand pages of text lines are hundreds of megabytes of XML.
    if (pageCount <= kMaxAnalysedPages)
        return WriteFullTextParagraphsFromTextLineFile(textLinesPath.c_str(), &output,
                                                       resultPath.c_str(), 1) == 0;
    // A document of 1001 pages comes here, one of 1000 does not. No paragraphs are made, so the
    // file is checked on its own and a malformed one still leaves no result.
    if (!isWellFormedPagesFile(textLinesPath))
        return false;
    return saveXml(resultPath, output);
}

bool writeShortCommonDatasResult(const std::string& resultPath, int pageCount) {
    CMarkup output;
    CommonDatasRecord record;
    record.scanned = 1;
    record.pageCount = pageCount;
    addCommonDatas(output, record);
    return saveXml(resultPath, output);
}

} // namespace runnel
