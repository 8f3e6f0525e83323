// Mode 2: the page-image XML and the image files beside it, files that already exist, and the
// online-first stamp that hides the pictures of page 1, and a picture folder or picture files
// that are not the user's own.
#include "runnelrun.h"

#include "pageimages.h"
#include "pdfedit.h"
#include "pdffixture.h"
#include "plantedtargets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace runneltest;

namespace {

// Page 1 text (with the stamp when asked) and a picture; page 2 a small picture of 40 x 30.
void picturePages(const QString& path, bool stamped) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 80, 10.5, stamped ? "网络首发时间：2020-01-01" : "Published article");
    for (int i = 0; i < 6; ++i)
        pdf.text(72, 120 + 16 * i, 10.5, "Body text line " + std::to_string(i) + " of the article");
    pdf.image(72, 300, 200, 150);
    pdf.addPage(595, 842);
    pdf.text(72, 80, 10.5, "Second page text line");
    pdf.image(100, 200, 120, 90, 40, 30);
    pdf.save(path.toStdString());
}

// Name and value of every attribute of the element at path, in order.
std::vector<std::string> attributes(CMarkup& doc, const std::string& path) {
    std::vector<std::string> all;
    if (attribute(doc, path, "") == "(missing)")
        return all;
    for (int n = 0; !doc.GetAttribName(n).empty(); ++n)
        all.push_back(doc.GetAttribName(n) + "=" + doc.GetAttrib(doc.GetAttribName(n)));
    return all;
}

TEST(RunnelPageImages, PicturesAreSavedAndListedOnce) {
    Folder dir;
    picturePages(dir.path("doc.pdf"), false);
    const QString result = dir.path("d41d8cd9.xml");
    ASSERT_EQ(run(dir.path("doc.pdf"), result, "2").status, 0);
    const QString folder = dir.path("d41d8cd9");
    CMarkup doc = load(result);
    EXPECT_EQ(childTags(doc, "root"), (std::vector<std::string>{"page", "page"}));
    EXPECT_EQ(attribute(doc, "root/page", "page"), "1");
    EXPECT_EQ(childTags(doc, "root/page"), (std::vector<std::string>{"pic"}));
    doc.ResetPos();
    doc.FindElem("root");
    doc.IntoElem();
    doc.FindElem("page");
    doc.FindElem("page");
    doc.IntoElem();
    ASSERT_TRUE(doc.FindElem("pic"));
    EXPECT_EQ(doc.GetData(), (folder + "/2_0").toStdString());
    std::vector<std::string> attrs;
    for (int n = 0; !doc.GetAttribName(n).empty(); ++n)
        attrs.push_back(doc.GetAttribName(n) + "=" + doc.GetAttrib(doc.GetAttribName(n)));
    EXPECT_EQ(attrs, (std::vector<std::string>{"left=10000", "top=20000", "right=22000",
                                               "bottom=29000", "page=2", "index=0", "width=40",
                                               "height=30", "bRot=0", "nBPC=8", "saveReturn=1"}));
    EXPECT_TRUE(QFileInfo(folder + "/1_0").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/2_0").isFile());
    EXPECT_FALSE(readFile(result).startsWith("<?xml"));
    EXPECT_EQ(dir.entries(), (QStringList{"d41d8cd9", "d41d8cd9.xml", "doc.pdf"}));

    // A second run finds the files and leaves them alone.
    QFile marker(folder + "/2_0");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
    marker.write("kept");
    marker.close();
    ASSERT_EQ(run(dir.path("doc.pdf"), result, "2").status, 0);
    EXPECT_EQ(readFile(folder + "/2_0"), "kept");
    CMarkup again = load(result);
    EXPECT_EQ(attribute(again, "root/page/pic", "saveReturn"), "1");
}

// Page 2's picture claims 65536 x 65536 pixels (a few bytes of data): it is listed unsaved
// instead of being decoded, page 1's is saved. An empty picture file, as a run killed while
// writing it once left, is no saved picture: it is written again.
TEST(RunnelPageImages, OversizedPicturesAreSkippedAndEmptyOnesWrittenAgain) {
    Folder dir;
    picturePages(dir.path("plain.pdf"), false);
    std::string pdf = readFile(dir.path("plain.pdf")).toStdString();
    pdf = testsupport::replaceKeepingXref(pdf, "/Width 40", "/Width 65536");
    pdf = testsupport::replaceKeepingXref(pdf, "/Height 30", "/Height 65536");
    QFile doc(dir.path("doc.pdf"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write(pdf.data(), qint64(pdf.size()));
    doc.close();
    ASSERT_TRUE(QDir().mkpath(dir.path("r")));
    QFile empty(dir.path("r/1_0"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    const RunResult r =
        runLimited(dir.path("doc.pdf"), dir.path("r.xml"), "2", size_t(2) << 30, kRunSecondsLimit);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    CMarkup result = load(dir.path("r.xml"));
    EXPECT_EQ(attribute(result, "root/page/pic", "saveReturn"), "1");
    EXPECT_GT(QFileInfo(dir.path("r/1_0")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.path("r/2_0")));
    result.ResetPos();
    result.FindElem("root");
    result.IntoElem();
    result.FindElem("page");
    result.FindElem("page");
    result.IntoElem();
    ASSERT_TRUE(result.FindElem("pic"));
    EXPECT_EQ(result.GetAttrib("width"), "65536");
    EXPECT_EQ(result.GetAttrib("saveReturn"), "0");
    EXPECT_EQ(QDir(dir.path("r")).entryList(QDir::Files), QStringList{"1_0"});
}

// One picture drawn 300 times on page 1 and once on page 2, beside another picture: each
// picture is saved once, every place lists its own rectangle and index and names that file; a
// second run saves nothing. 300 files once took a minute of encoding and of reading the page.
TEST(RunnelPageImages, APictureDrawnManyTimesIsSavedOnce) {
    Folder dir;
    std::string tiles;
    for (int i = 0; i < 300; ++i)
        tiles += "q 8 0 0 6 " + std::to_string(20 + 10 * (i % 50)) + " " +
                 std::to_string(100 + 10 * (i / 50)) + " cm /Im1 Do Q\n";
    const std::string picture = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2"
                                " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length 12 >>\nstream\n"
                                "\xff\x01\x01\x01\xff\x01\x01\x01\xff\xff\xff\xff\nendstream";
    const std::string other = "<< /Type /XObject /Subtype /Image /Width 1 /Height 1"
                              " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 1 >>\nstream\n"
                              "\x80\nendstream";
    const std::string resources =
        " /Resources << /XObject << /Im1 5 0 R /Im2 6 0 R >> /Font << /F1 9 0 R >> >>";
    const std::string bytes = testsupport::pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 7 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]" + resources + " /Contents 4 0 R >>",
        testsupport::streamObject("BT /F1 10.5 Tf 72 760 Td (Tiles of one picture) Tj ET\n" +
                                  tiles + "q 50 0 0 50 300 600 cm /Im2 Do Q"),
        picture,
        other,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]" + resources + " /Contents 8 0 R >>",
        testsupport::streamObject("q 80 0 0 60 100 500 cm /Im1 Do Q"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
    QFile out(dir.path("doc.pdf"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), qint64(bytes.size()));
    out.close();
    const QString folder = dir.path("r");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(run(dir.path("doc.pdf"), dir.path("r.xml"), "2").status, 0);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"1_0", "1_300"}));
        CMarkup doc = load(dir.path("r.xml"));
        doc.FindElem("root");
        doc.IntoElem();
        std::vector<std::string> named;
        std::set<std::string> places;
        while (doc.FindElem("page")) {
            doc.IntoElem();
            while (doc.FindElem("pic")) {
                named.push_back(QFileInfo(QString::fromStdString(doc.GetData())).fileName().toStdString());
                places.insert(doc.GetAttrib("page") + "/" + doc.GetAttrib("index") + "/" +
                              doc.GetAttrib("left") + "/" + doc.GetAttrib("top"));
                EXPECT_EQ(doc.GetAttrib("saveReturn"), "1");
            }
            doc.OutOfElem();
        }
        std::vector<std::string> expected(300, "1_0");
        expected.push_back("1_300");
        expected.push_back("1_0");
        EXPECT_EQ(named, expected);
        EXPECT_EQ(places.size(), 302u);
    }
}

// A document drawing ever new pictures had a file written for each (one shading at 200,000
// sizes: 200,000 files). Once the run has written its budget of files, or of bytes, the pictures
// after are listed unsaved and the list says so after its pages; within the budget the list
// holds nothing more. A place of an unsaved picture is unsaved as well.
TEST(RunnelPageImages, PicturesPastTheBudgetAreListedUnsaved) {
    Folder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 60, 10.5, "Four pictures");
    for (int i = 0; i < 4; ++i)
        pdf.image(72, 100 + 150 * i, 120, 90, 4 + i, 3);
    pdf.imageAgain(300, 100, 120, 90);
    const QString document = dir.path("doc.pdf");
    pdf.save(document.toStdString());
    const struct {
        const char* name;
        runnel::PictureBudget budget;
        int saved;
    } cases[] = {{"files", {2, 1LL << 30}, 2}, {"bytes", {100, 1}, 1}, {"within", {}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = dir.path(QString(c.name) + ".xml");
        ASSERT_TRUE(runnel::writePageImagesResult("", document.toStdString(), 1,
                                                  result.toStdString(), c.budget));
        EXPECT_EQ(QDir(dir.path(c.name)).entryList(QDir::Files).size(), c.saved);
        CMarkup list = load(result);
        EXPECT_EQ(childTags(list, "root/page"), std::vector<std::string>(5, "pic"));
        const QByteArray text = readFile(result);
        EXPECT_EQ(text.count("saveReturn=\"1\""), c.saved + (c.saved == 4 ? 1 : 0));
        if (c.saved == 4) {
            EXPECT_EQ(childTags(list, "root"), std::vector<std::string>{"page"});
        } else {
            EXPECT_EQ(childTags(list, "root"), (std::vector<std::string>{"page", "limit"}));
            EXPECT_EQ(attribute(list, "root/limit", "unsaved"), std::to_string(4 - c.saved));
            EXPECT_EQ(attribute(list, "root/limit", "files"), std::to_string(c.budget.files));
        }
    }
}

TEST(RunnelPageImages, OnlineFirstStampHidesPageOnePictures) {
    Folder dir;
    picturePages(dir.path("doc.pdf"), true);
    const QString result = dir.path("r.xml");
    ASSERT_EQ(run(dir.path("doc.pdf"), result, "2").status, 0);
    CMarkup doc = load(result);
    EXPECT_EQ(childTags(doc, "root"), (std::vector<std::string>{"page", "page"}));
    EXPECT_EQ(childTags(doc, "root/page"), std::vector<std::string>{}) << "page 1 stays empty";
    EXPECT_TRUE(QFileInfo(dir.path("r/1_0")).isFile()) << "its file is still saved";
    EXPECT_TRUE(QFileInfo(dir.path("r/2_0")).isFile());
}

// A link planted in place of the picture folder is not followed: nothing is written into its
// target nor removed from it (an old half-written picture there included), and the run fails
// without a list.
TEST(RunnelPageImages, APictureFolderThatIsALinkIsRefused) {
    Folder dir;
    picturePages(dir.path("doc.pdf"), false);
    ASSERT_TRUE(QDir().mkpath(dir.path("elsewhere")));
    QFile partial(dir.path("elsewhere/1_0.partial.Ab12Cd"));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write("someone's");
    partial.flush();
    ASSERT_TRUE(partial.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                    QFileDevice::FileModificationTime));
    partial.close();
    ASSERT_TRUE(QFile::link(dir.path("elsewhere"), dir.path("r")));

    EXPECT_NE(run(dir.path("doc.pdf"), dir.path("r.xml"), "2").status, 0);
    EXPECT_EQ(QDir(dir.path("elsewhere")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"1_0.partial.Ab12Cd"});
    EXPECT_FALSE(QFile::exists(dir.path("r.xml")));
    EXPECT_TRUE(QFileInfo(dir.path("r")).isSymLink());
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Gives path (not followed when it is a link) to another user; false unless running as root.
bool giveAway(const QString& path) {
    return ::geteuid() == 0 &&
           ::lchown(QFile::encodeName(path).constData(), testsupport::kOtherUser,
                    testsupport::kOtherUser) == 0;
}

// A picture folder there before the run that another user made, with that user's picture 1_0 in
// it: the run takes none of it as the user's and saves nothing there; it fails without a list, as
// a failed save does. The user's own folder that others can write into is narrowed to the user
// and used.
TEST(RunnelPageImages, APictureFolderNotTheUsersAloneIsRefused) {
    const struct {
        const char* name;
        bool foreign;
        mode_t mode;
    } cases[] = {{"another user's, open to all", true, 0777},
                 {"another user's", true, 0755},
                 {"the user's, open to all", false, 0777},
                 {"the user's, open to its group", false, 0775}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        picturePages(dir.path("doc.pdf"), false);
        ASSERT_TRUE(QDir().mkpath(dir.path("r")));
        writeFile(dir.path("r/1_0"), "theirs");
        if (c.foreign && !(giveAway(dir.path("r/1_0")) && giveAway(dir.path("r")))) {
            std::cout << "skipped: giving a folder away needs root\n";
            continue;
        }
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path("r")).constData(), c.mode), 0);

        const int status = run(dir.path("doc.pdf"), dir.path("r.xml"), "2").status;
        if (!c.foreign) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(QFileInfo(dir.path("r")).permissions() &
                          (QFileDevice::WriteGroup | QFileDevice::WriteOther),
                      0);
            continue;
        }
        EXPECT_EQ(status, 255);
        EXPECT_FALSE(QFile::exists(dir.path("r.xml")));
        EXPECT_EQ(QDir(dir.path("r")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"1_0"});
        EXPECT_EQ(readFile(dir.path("r/1_0")), "theirs");
    }
}

// In the user's own picture folder, only a non-empty regular file of the user's own counts as a
// picture saved before: another user's file and a link (to a file of the user's elsewhere) are
// replaced by the user's pictures, nothing is written through the link, and both are listed as
// saved.
TEST(RunnelPageImages, OnlyTheUsersOwnPictureFilesAreKept) {
    Folder dir;
    picturePages(dir.path("doc.pdf"), false);
    ASSERT_TRUE(QDir().mkpath(dir.path("r")));
    writeFile(dir.path("elsewhere"), "the user's other file");
    ASSERT_TRUE(QFile::link(dir.path("elsewhere"), dir.path("r/2_0")));
    writeFile(dir.path("r/1_0"), "theirs");
    const bool foreign = giveAway(dir.path("r/1_0"));
    if (!foreign)
        ASSERT_TRUE(QFile::remove(dir.path("r/1_0")));

    ASSERT_EQ(run(dir.path("doc.pdf"), dir.path("r.xml"), "2").status, 0);
    CMarkup result = load(dir.path("r.xml"));
    EXPECT_EQ(attribute(result, "root/page/pic", "saveReturn"), "1");
    EXPECT_EQ(readFile(dir.path("elsewhere")), "the user's other file");
    for (const QString name : {"r/1_0", "r/2_0"}) {
        SCOPED_TRACE(name.toStdString());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(dir.path(name)).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_TRUE(readFile(dir.path(name)).startsWith("\x89PNG"));
    }
    if (!foreign)
        GTEST_SKIP() << "another user's picture needs root to give it away";
}

TEST(RunnelPageImages, ScannedAndUnopenableDocumentsGiveNoFile) {
    Folder dir;
    scannedPages(dir.path("scanned.pdf"));
    textFile(dir.path("x.pdf"));
    for (const QString name : {"scanned", "x"}) {
        EXPECT_EQ(run(dir.path(name + ".pdf"), dir.path(name + ".xml"), "2").status, 0);
        EXPECT_FALSE(QFile::exists(dir.path(name + ".xml"))) << name.toStdString();
    }
}

} // namespace
