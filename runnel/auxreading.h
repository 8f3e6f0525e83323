// The bibliographic result of mode 3: harrow's extractor with fields 47 (title, authors,
// abstract, keywords, catalogs) over the text-line XML, saved as harrow leaves it, whatever its
// code (the empty-section form for a document it does not extract).
#pragma once

#include <string>

class MarkupSink;

namespace runnel {

constexpr int kAuxReadingFields = 47;

// textLinesPath: the text-line file, or empty for none (the empty-section form then). The file
// is read a page at a time, and held whole only for a periodical article. False when the result
// cannot be saved.
bool writeAuxReadingResult(const std::string& textLinesPath, const std::string& resultPath);

// The same extraction taken from the layout step's pages as it writes them (pages(), given to
// the layout step), so that the file is not read and parsed again: little of the work is left
// when the layout ends; a periodical article is extracted from its pages held. What cannot be
// done that way (an English article whose pages were not held) is done on the finished file in
// writeResult, which is then read without being classified again.
class AuxReadingAlongside {
public:
    // expectedPages: the document's page count (0 when not known).
    explicit AuxReadingAlongside(int expectedPages = 0);
    ~AuxReadingAlongside();
    AuxReadingAlongside(const AuxReadingAlongside&) = delete;
    AuxReadingAlongside& operator=(const AuxReadingAlongside&) = delete;

    // For the layout step's export.
    MarkupSink* pages() { return m_pages; }
    // Once the layout step has returned: writeAuxReadingResult's result, with the same
    // arguments (textLinesPath the file the layout step wrote, or empty for none).
    bool writeResult(const std::string& textLinesPath, const std::string& resultPath);

private:
    MarkupSink* m_pages;
};

} // namespace runnel
