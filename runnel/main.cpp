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
// anywhere (a failed allocation, whoever caught it: runnel, a library, the XML kit, or the engine,
// which goes on without what it could not make) ends 1, says so on its standard error and
// leaves no result file: what a starved run wrote may lack what it could not make.
#include "allocatortuning.h"
#include "commandline.h"
#include "docora.h"
#include "markup.h"
#include "modes.h"
#include "runcontext.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace {

// Set by the first failed allocation: a library that catches it reports its own failure value,
// which alone would not tell the reader why the run failed.
std::atomic<bool> g_outOfMemory{false};

void noteOutOfMemory() {
    g_outOfMemory = true;
    throw std::bad_alloc();
}

// What stands at path (not followed), so that the run removes only a result file it wrote itself.
struct stat standing(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        info.st_mode = 0;
    return info;
}

bool wroteOver(const struct stat& before, const struct stat& now) {
    return S_ISREG(now.st_mode) &&
           (before.st_mode == 0 || before.st_ino != now.st_ino || before.st_dev != now.st_dev ||
            before.st_mtim.tv_sec != now.st_mtim.tv_sec ||
            before.st_mtim.tv_nsec != now.st_mtim.tv_nsec || before.st_size != now.st_size);
}

} // namespace

int main(int argc, char** argv) {
    std::set_new_handler(noteOutOfMemory);
    processtuning::keepPageMemoryBetweenPages(processtuning::kDocumentBufferBytes);
    processtuning::shareThreadArenasWithinAddressSpace();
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
    const struct stat before = standing(context.resultPath);
    int code = -1;
    try {
        code = runnel::runAnalysis(context);
    } catch (const std::bad_alloc&) {
        g_outOfMemory = true;
    }
    if (g_outOfMemory || docora_367(1) > 0 || CMarkup::MemoryFailures() > 0) {
        std::fputs("runnel: out of memory\n", stderr);
        if (wroteOver(before, standing(context.resultPath)))
            std::remove(context.resultPath.c_str());
        return 1;
    }
    return code;
}
