// The values of one run of runnel, set once in main and read by the mode handlers.
#pragma once

#include <string>

namespace runnel {

struct RunContext {
    std::string documentPathNarrow; // UTF-8, the engine's and tessel's form
    std::string resultPath;         // UTF-8
    int mode = 0;
    std::u16string toUnicodeDir; // the fourth argument; passed to tessel even when empty
    int pageCount = 0;           // 0 when the engine cannot open the document
    int documentClass = -1;      // IsTranslationAllowed, with 7 (no text) stored as 1 (scanned)
    std::string tempXmlPath;     // the text-line XML that tessel writes for this run
};

} // namespace runnel
