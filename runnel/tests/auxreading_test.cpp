// Mode 3: harrow's bibliographic sections, saved as harrow leaves them.
#include "runnelrun.h"

#include <gtest/gtest.h>

using namespace runneltest;

namespace {

// A classified paper carries its keyword occurrences after the keywords; the empty-section
// form of an unreadable or scanned document does not.
const std::vector<std::string> kSections47 = {"Title",    "Authors",       "Abstract",
                                              "KeyWords", "InnerKeyWords", "Catalogs"};
const std::vector<std::string> kEmptySections47 = {"Title", "Authors", "Abstract", "KeyWords",
                                                   "Catalogs"};

TEST(RunnelAuxReading, SectionsOfFields47ForEveryDocument) {
    Folder dir;
    englishPages(dir.path("english.pdf"), 2);
    scannedPages(dir.path("scanned.pdf"));
    textFile(dir.path("x.pdf"));
    for (const QString name : {"english", "scanned", "x"}) {
        const QString result = dir.path(name + ".xml");
        EXPECT_EQ(run(dir.path(name + ".pdf"), result, "3").status, 0) << name.toStdString();
        CMarkup doc = load(result);
        EXPECT_EQ(childTags(doc, "Extract"), name == "english" ? kSections47 : kEmptySections47)
            << name.toStdString();
        EXPECT_FALSE(readFile(result).startsWith("<?xml"));
    }
    EXPECT_EQ(dir.entries().filter("_temp.xml"), QStringList());
}

} // namespace
