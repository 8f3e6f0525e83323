// Temporary files for the benchmark programs: a per-process path under $TMPDIR (or /tmp), and
// removal of the file when the program ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// For a run by hand, `PROGRAM --write-document ARG... FILE` with args arguments before FILE:
// copies the document that document(those arguments) names to FILE. -1 when the program was not
// called so, else its exit code.
template <typename Document>
int WriteDocumentIfAsked(int argc, char** argv, int args, Document document) {
    if (argc != args + 3 || std::strcmp(argv[1], "--write-document") != 0)
        return -1;
    std::error_code failed;
    std::filesystem::copy_file(document(argv + 2), argv[argc - 1],
                               std::filesystem::copy_options::overwrite_existing, failed);
    return failed ? 1 : 0;
}

} // namespace bench
