// Shared pieces of the export tests: a private temporary folder per test and documents made
// with the PDF fixture builder.
#pragma once

#include "api/logger.h"
#include "markup.h"
#include "pdffixture.h"
#include "tempfolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace exporttest {

// A fresh folder, removed with everything in it when the object goes.
struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("tessel-exports-") {}
};

// Points TMPDIR at a folder for its lifetime, so the export log lands there; at the end the
// logger goes back to its state at load and TMPDIR to its old value.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::string& folder) {
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        m_old = m_had ? old : "";
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTmpDir() {
        LogInit("", 1, false);
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

private:
    bool m_had;
    std::string m_old;
};

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// pages pages of English text, two lines each: "Page <n> first line", "Page <n> second line".
inline void EnglishPages(testsupport::PdfFixture& pdf, int pages) {
    for (int p = 1; p <= pages; ++p) {
        pdf.addPage(595, 842);
        pdf.text(72, 100, 12, "Page " + std::to_string(p) + " first line");
        pdf.text(72, 116, 12, "Page " + std::to_string(p) + " second line");
    }
}

// Two pages, each a picture over the whole page with a caption line under it.
inline void ScannedPages(testsupport::PdfFixture& pdf) {
    for (int p = 0; p < 2; ++p) {
        pdf.addPage(595, 842);
        pdf.image(0, 0, 595, 842);
        pdf.text(72, 830, 8, "scanned page caption");
    }
}

// The values of attribute name of every element at path (slash-separated tags from the root).
inline std::vector<std::string> Attributes(CMarkup& xml, const std::string& path,
                                           const std::string& name) {
    std::vector<std::string> values;
    std::vector<std::string> tags;
    std::stringstream split(path);
    for (std::string tag; std::getline(split, tag, '/');)
        tags.push_back(tag);
    // Depth-first over the tags: each level's matches, descending into each of them.
    std::function<void(size_t)> walk = [&](size_t level) {
        xml.ResetMainPos();
        while (xml.FindElem(tags[level])) {
            if (level + 1 == tags.size()) {
                values.push_back(xml.GetAttrib(name));
                continue;
            }
            xml.IntoElem();
            walk(level + 1);
            xml.OutOfElem();
        }
    };
    xml.ResetPos();
    walk(0);
    return values;
}

} // namespace exporttest
