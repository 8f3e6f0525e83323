// Pages of a PDF generated in the test, read through the real engine: the document is saved
// under the temporary folder, every page's records loaded, and the file removed again.
#pragma once

#include "docora.h"
#include "model/pdfpage.h"
#include "model/rawpageloader.h"
#include "pdffixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

inline std::vector<CPDFPage*> LoadGeneratedPages(const testsupport::PdfFixture& pdf,
                                                 const char* name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    pdf.save(path);
    std::vector<CPDFPage*> pages;
    void* doc = docora_4(path.c_str());
    EXPECT_NE(doc, nullptr);
    if (doc != nullptr) {
        EXPECT_TRUE(ZGetRawPagesWithHandle(doc, pages, 0, 99));
        docora_7(doc);
    }
    std::filesystem::remove(path);
    return pages;
}

} // namespace enginetest
