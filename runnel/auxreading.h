// The bibliographic result of mode 3: harrow's extractor with fields 47 (title, authors,
// abstract, keywords, catalogs) over the text-line XML, saved as harrow leaves it, whatever its
// code (the empty-section form for a document it does not extract).
#pragma once

#include "markup.h"
#include "markupfollow.h"

#include <QString>

#include <string>
#include <thread>

namespace runnel {

constexpr int kAuxReadingFields = 47;

// textLinesPath: the text-line file, or empty for none (the empty-section form then). The file
// is read a page at a time, and held whole only for a periodical article. False when the result
// cannot be saved.
bool writeAuxReadingResult(const std::string& textLinesPath, const QString& resultPath);

// The same extraction beside the layout step: from construction on, a thread takes the pages of
// the text-line file as the layout step writes it (told through follow()), so that little of
// the work is left when the layout ends. What that thread cannot do on a growing file (a
// periodical article, a file that does not read a page at a time) is done on the finished file
// in writeResult. The thread is joined there, or when the object goes on any other path.
class AuxReadingAlongside {
public:
    AuxReadingAlongside();
    ~AuxReadingAlongside();
    AuxReadingAlongside(const AuxReadingAlongside&) = delete;
    AuxReadingAlongside& operator=(const AuxReadingAlongside&) = delete;

    // For the layout step's export.
    MarkupFollow& follow() { return m_follow; }
    // Once the layout step has returned: writeAuxReadingResult's result, with the same
    // arguments (textLinesPath the file the layout step wrote, or empty for none).
    bool writeResult(const std::string& textLinesPath, const QString& resultPath);

private:
    void join(); // tells the thread the file is at its end, and waits for it

    MarkupFollow m_follow;
    CMarkup m_output;
    bool m_done = false; // by the thread: m_output is the result
    std::thread m_thread;
};

} // namespace runnel
