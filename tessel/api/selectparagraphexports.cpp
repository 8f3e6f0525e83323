// tessel's exported joiner: the library build of the selection-to-paragraph rules.
#include "selectparagraph.h"

#include "api/exportguard.h"
#include "api/logger.h"

#include <cstring>

namespace {

// The line can hold selected text, so it goes in as an argument and a percent sign in it is not
// read as a format.
void traceToLog(const char* line) {
    LogDebug("[D] [%s]#%d - %s", "makeSelectParagrah", __LINE__, line);
}

} // namespace

extern "C" __attribute__((visibility("default"))) char16_t*
makeSelectParagrah(const char16_t* text, const int* lineRects, int lineCount) {
    return GuardedExport(static_cast<char16_t*>(nullptr), [&] {
        // With debug logging off the sink is null, which also spares the UTF-8 conversion of both
        // lines for each pair.
        const std::u16string joined = selectparagraph::makeParagraphs(
            text, lineRects, lineCount, selectparagraph::Build::Library,
            LogDebugOn() ? traceToLog : nullptr);
        // Room for the closing zero, which the copy includes; an empty result is thus a valid
        // empty string, not null.
        char16_t* out = new char16_t[joined.size() + 1];
        std::memcpy(out, joined.c_str(), (joined.size() + 1) * sizeof(char16_t));
        return out;
    });
}

extern "C" __attribute__((visibility("default"))) void makeSelectParagrahRelease(char16_t* text) {
    delete[] text;
}
