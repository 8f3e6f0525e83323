// The reading export in the end-to-end tests: a generated PDF through ZPDF2AuxiliaryReadingXml,
// and the texts of the sections of its result document.
#pragma once

#include "articlepages.h"
#include "exportfixture.h"
#include "extract/extractexports.h"
#include "markup.h"
#include "pdffixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exporttest {

// Saves pdf as dir/pdfName and runs the reading export over all its pages for fields, checking
// that standard output stays empty. The result file is dir/"result.xml"; returns the export's
// code.
inline int RunReadingExport(const TempFolder& dir, const testsupport::PdfFixture& pdf,
                            const std::string& pdfName, int fields) {
    const std::string pdfPath = dir / pdfName;
    pdf.save(pdfPath);
    const std::string out = dir / "result.xml";
    testing::internal::CaptureStdout();
    const int code = ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), out.c_str(), fields, 0, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return code;
}

// Draws the case's document in dir and runs the reading export over it for fields (expecting
// success); false when the result does not load.
inline bool RunArticleCase(const TempFolder& dir, const testsupport::ArticleCase& c, int fields,
                           CMarkup& result) {
    testsupport::PdfFixture pdf;
    c.draw(pdf);
    EXPECT_EQ(RunReadingExport(dir, pdf, "paper.pdf", fields), 0);
    return result.Load(dir / "result.xml");
}

// The texts of the `text` elements of the section `tag` of a result and of its entries, with
// each entry's pageNum when `pages` is given.
inline std::vector<std::string> SectionTexts(CMarkup& doc, const std::string& tag,
                                             std::vector<std::string>* pages = nullptr) {
    std::vector<std::string> out;
    doc.ResetPos();
    if (!doc.FindElem("Extract"))
        return out;
    doc.IntoElem();
    if (!doc.FindElem(tag))
        return out;
    if (doc.FindChildElem("text"))
        out.push_back(doc.GetChildData());
    doc.IntoElem();
    while (doc.FindElem()) {
        if (pages)
            pages->push_back(doc.GetAttrib("pageNum"));
        if (doc.FindChildElem("text"))
            out.push_back(doc.GetChildData());
    }
    return out;
}

} // namespace exporttest
