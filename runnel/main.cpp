// runnel: analyses one document for palimo and leaves one result XML file.
//
//   runnel <base64 document path> <base64 result path> <mode 1|2|3> <toUnicode folder>
//
// Mode 1 common data and full-text paragraphs, mode 2 embedded images, mode 3 bibliographic
// information. Exit status 0, or -1 (255) for missing arguments, a mode that is not a number,
// a document that does not exist (in every mode), a mode-1 document whose text lines cannot be
// made, a mode-3 document that opens but whose text lines cannot be made, and whenever the
// result file could not be saved whole: 0 means the result file stands complete (or, by design,
// that there is none: a scanned or unopenable document in mode 2). A run that runs out of memory
// anywhere (a failed allocation, whoever caught it: runnel, a library, or the engine, which goes
// on without what it could not make) ends 1 and says so on its standard error.
#include "allocatortuning.h"
#include "commandline.h"
#include "docora.h"
#include "modes.h"
#include "runcontext.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace {

// Set by the first failed allocation: a library that catches it reports its own failure value,
// which alone would not tell the reader why the run failed.
std::atomic<bool> g_outOfMemory{false};

void noteOutOfMemory() {
    g_outOfMemory = true;
    throw std::bad_alloc();
}

} // namespace

int main(int argc, char** argv) {
    std::set_new_handler(noteOutOfMemory);
    processtuning::keepPageMemoryBetweenPages(processtuning::kDocumentBufferBytes);
    if (!runnel::checkArgumentCount(argc, stderr))
        return -1;
    // palimo only sends 1, 2 and 3; anything that is no number at all ends the run before the
    // engine starts, with no file.
    const std::optional<int> mode = runnel::parseMode(argv[3]);
    if (!mode)
        return -1;
    docora_204();
    runnel::RunContext context;
    context.documentPathNarrow = runnel::decodePathArgument(argv[1]);
    context.resultPath = runnel::decodePathArgument(argv[2]);
    context.mode = *mode;
    context.toUnicodeDir = runnel::toUnicodeArgument(argv[4]);
    int code = -1;
    try {
        code = runnel::runAnalysis(context);
    } catch (const std::bad_alloc&) {
        g_outOfMemory = true;
    }
    if (g_outOfMemory || docora_367(1) > 0) {
        std::fputs("runnel: out of memory\n", stderr);
        return 1;
    }
    return code;
}
