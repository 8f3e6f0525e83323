// Temporary files for the benchmark programs: a per-process path under $TMPDIR (or /tmp), and
// removal of the file when the program ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

inline std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + std::to_string(getpid());
}

inline void RemoveAtExit(const std::string& file) {
    static std::vector<std::string> files;
    if (files.empty())
        std::atexit([] {
            for (const std::string& f : files)
                std::remove(f.c_str());
        });
    files.push_back(file);
}

// A generated PDF (a testsupport::PdfFixture) saved to TempPath(prefix) + ".pdf", removed when
// the program ends.
template <typename Pdf>
std::string SaveTempPdf(Pdf& pdf, const char* prefix) {
    const std::string file = TempPath(prefix) + ".pdf";
    pdf.save(file);
    RemoveAtExit(file);
    return file;
}

} // namespace bench
