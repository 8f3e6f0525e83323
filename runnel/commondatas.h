// The common-data result of mode 1: Extract > CommonDatas with fileType isScanFile, language
// isChinese, translate IsTranslationAllowed, pages pageCount and fileContent charCount, then
// (documents of at most 1000 pages) harrow's FullTextParagraphs. Each file is written whole or
// not at all; a writer says false when it wrote nothing.
#pragma once

#include <string>

class CMarkup;

namespace runnel {

struct CommonDatasRecord {
    int scanned = 0;
    int chinese = 0;
    int pageCount = 0;
    int charCount = 0; // runnel does not count characters
    int translation = 0;
};

// Adds the five elements under Extract > CommonDatas (both found or added) of output.
void addCommonDatas(CMarkup& output, const CommonDatasRecord& record);

// The full form from the text-line XML file, for a document that is not scanned; nothing is
// written (false) when the file cannot be read or is malformed, or the result cannot be saved.
bool writeCommonDatasResult(const std::string& textLinesPath, const std::string& resultPath,
                            int documentClass, int pageCount);

// The short form of a scanned document: no language test, no paragraphs.
bool writeShortCommonDatasResult(const std::string& resultPath, int pageCount);

} // namespace runnel
