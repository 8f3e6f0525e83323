// The two path exports: a PDF goes through tessel's text-line export into a temporary file, and
// the paragraph builder turns that file into the full-text paragraph XML file.
#include "harrow.h"

#include "api/exportguard.h"
#include "api/logger.h"
#include "api/tesselexports.h"
#include "markup.h"

#include <cstdio>
#include <ctime>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A new, empty file in the current folder named prefix + six random characters + ".xml". A fixed
// or time-stamped name would overwrite (and then delete) a file the user keeps there, and two
// calls in one folder would share it. Empty string when no file can be made.
std::string makeTempXml(const std::string& prefix) {
    std::string name = prefix + "XXXXXX.xml";
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0)
        return std::string();
    close(fd);
    return name;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// Full-text paragraphs of a text-line XML file into a new output file. -1 when the input does
// not load, memory runs out or the output cannot be saved (no output then), else 0.
int paragraphsOfFile(const std::string& textLinesPath, const char* outXmlPath, int normalise) {
    CMarkup textLines;
    if (outXmlPath == nullptr || !textLines.Load(textLinesPath))
        return -1;
    CMarkup output;
    return ExtractPDFTextByCMarkup(&textLines, &output, normalise) == 0 && output.Save(outXmlPath)
               ? 0
               : -1;
}

} // namespace

int ZPDF2XML_FullTextParagraph(const char* pdfPath, const char* outXmlPath) {
    const std::clock_t start = std::clock();
    // Arguments first: a temporary file made before them would be left behind.
    if (pdfPath == nullptr || outXmlPath == nullptr)
        return -1;
    return GuardedExport(-1, [&] {
        const std::string temp = makeTempXml("temp-");
        if (temp.empty())
            return -1;
        int code = ZPDF2TextLineLocal(pdfPath, temp.c_str(), 0, 0, nullptr, 0);
        if (code == 0) {
            code = GuardedExport(-1, [&] { return paragraphsOfFile(temp, outXmlPath, 1); });
            LogDebug("[D] [%s]#%d - time = %.3fs", "ZPDF2XML_FullTextParagraph", __LINE__,
                     double(std::clock() - start) / CLOCKS_PER_SEC);
        }
        std::remove(temp.c_str());
        return code == 0 ? 0 : -1;
    });
}

int ExtractPDFText(const char* pdfPath, const char* outXmlPath, int startPage, int endPage,
                   int normalise) {
    if (pdfPath == nullptr || outXmlPath == nullptr)
        return -1;
    return GuardedExport(-1, [&] {
        const std::string temp = makeTempXml(timeStamp() + "-");
        if (temp.empty())
            return -1;
        const int layout =
            ZPDF2TextLineLocal(pdfPath, temp.c_str(), startPage, endPage, nullptr, 0);
        if (layout != 0) {
            // The temporary file stays for a look at what tessel left.
            LogError("[E] [%s]#%d - ZPDF2TextLineLocal failed, res = %d: %s", "ExtractPDFText",
                     __LINE__, layout, temp.c_str());
            return -1;
        }
        const int code =
            GuardedExport(-1, [&] { return paragraphsOfFile(temp, outXmlPath, normalise); });
        std::remove(temp.c_str());
        return code;
    });
}
