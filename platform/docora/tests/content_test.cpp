// Outline (252, 253), links (219, 220), attachments and embedded notes (268, 279, 24, 25),
// images (59, 63, 60, 37), digest (93) and service token (339).
#include "testdocs.h"

#include "pdffixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace docoratest;

namespace {

// Checks the C entries for a document's outline, links, attachments, images, digest, service token
// and repair maps by calling them as an outside caller would and comparing the records they fill.
// Tests on this fixture each open the sample PDF afresh and close it afterwards; the others build
// a small PDF of their own or need none. Some results belong to the document, such as the outline
// tree, which is not freed here. Others must be handed back while the caller keeps its own buffer,
// as with links: count, fill, release the records, then free the buffer.
class DocoraContent : public ::testing::Test {
protected:
    // A failed open is fatal here, so gtest skips the test body; TearDown still runs.
    void SetUp() override { doc = openPdf(samplePdf()); ASSERT_NE(doc, nullptr); }
    void TearDown() override { docora_7(doc); }
    void* doc = nullptr;
};

// Takes the length from the record, in UTF-16 units, so the terminator needs a check of its own.
std::string title(const DocoraCatalogNode* n) { return utf8(std::u16string(n->title, size_t(n->titleLength))); }

TEST_F(DocoraContent, OutlineTreeStaysWithTheDocument)
{
    DocoraCatalogNode* root = docora_252(doc, nullptr, nullptr, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(docora_252(doc, nullptr, nullptr, nullptr), root); // built once
    // Reading at fixed byte offsets pins the record's binary layout, which the named fields used
    // further down would not do if a field moved.
    const auto* bytes = reinterpret_cast<const unsigned char*>(root);
    int kind, page, y, length;
    std::memcpy(&kind, bytes, 4);
    std::memcpy(&page, bytes + 4, 4);
    std::memcpy(&y, bytes + 12, 4);
    std::memcpy(&length, bytes + 48, 4);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(page, 1);
    // Positions are hundredths of a point: 10000 is 100 points.
    EXPECT_EQ(y, 10000);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(title(root), "Chapter 1");
    EXPECT_EQ(root->title[9], 0);
    ASSERT_NE(root->child, nullptr);
    EXPECT_EQ(title(root->child), "Section 1.1");
    EXPECT_EQ(int(root->child->page), 2);
    EXPECT_EQ(int(root->child->y), 5000);
    ASSERT_NE(root->next, nullptr);
    EXPECT_EQ(title(root->next), "Chapter 2");
    EXPECT_EQ(int(root->next->page), 3);
    EXPECT_EQ(root->next->next, nullptr);
}

TEST(DocoraCatalog, FreesMallocedNodeLists)
{
    // Builds a node the way a caller with malloc would: for "child" (n = 5) it zeroes 54 + 10 = 64
    // bytes and copies 10 bytes of title, with no terminator written by hand.
    auto node = [](const char16_t* t, int kind) {
        size_t n = std::char_traits<char16_t>::length(t);
        auto* p = static_cast<DocoraCatalogNode*>(std::calloc(1, 54 + 2 * n));
        p->kind = kind;
        p->titleLength = int(n);
        std::memcpy(p->title, t, 2 * n);
        // A node of kind 2 owns a text whose pointer lies in bytes 4 to 11, where the outline test
        // reads the page of a kind 0 node. memcpy is used because offset 4 is not aligned for a
        // pointer.
        if (kind == 2) {
            auto* text = static_cast<char16_t*>(std::calloc(4, 2));
            std::memcpy(reinterpret_cast<unsigned char*>(p) + 4, &text, 8);
        }
        return p;
    };
    DocoraCatalogNode* a = node(u"a", 0);
    a->child = node(u"child", 2);
    a->next = node(u"b", 0);
    a->next->next = node(u"c", 1);
    // Together the nodes cover each thing to be freed: a child, a chain of siblings, the text
    // inside a kind 2 node and this separate destination text.
    a->next->next->destText = static_cast<char16_t*>(std::calloc(2, 2));
    docora_253(a); // LeakSanitizer checks everything went
    docora_253(nullptr);
}

TEST_F(DocoraContent, LinksWithAreasYUp)
{
    // A null buffer asks for the number of links only, which sizes the buffer of the next call.
    EXPECT_EQ(docora_219(doc, 1, nullptr), 2);
    EXPECT_EQ(docora_219(doc, 2, nullptr), 0);
    // 16 bytes of header, then one 8-byte pointer for each of the two links; count is set to the
    // number of slots before the call.
    auto* buf = static_cast<DocoraLinkBuf*>(std::calloc(1, 2 * 8 + 16));
    buf->count = 2;
    ASSERT_EQ(docora_219(doc, 1, buf), 2);
    // The order of the links is not relied on: the one whose action has kind 1 leads to a page,
    // the other to a URL.
    const DocoraLinkRec* internal = buf->links[0]->action->kind == 1 ? buf->links[0] : buf->links[1];
    const DocoraLinkRec* url = internal == buf->links[0] ? buf->links[1] : buf->links[0];
    EXPECT_EQ(int(internal->kind), 1);
    ASSERT_EQ(int(internal->areaCount), 1);
    // Area (72, 88) 60 x 14 on a page 842 high: y up from 740 to 754.
    const float* a = internal->areas;
    // Floats 0 and 1 are the left bottom corner, 4 and 5 the right top one: 72 + 60 = 132 gives
    // 13200, and 842 - (88 + 14) = 740 gives 74000.
    EXPECT_FLOAT_EQ(a[0], 7200);
    EXPECT_FLOAT_EQ(a[1], 84200 - 10200);
    EXPECT_FLOAT_EQ(a[4], 13200);
    EXPECT_FLOAT_EQ(a[5], 84200 - 8800);
    EXPECT_EQ(int(internal->action->page), 2);
    // Page 2 is 300 points high, so 50 points from the top becomes 25000 counted from the bottom.
    // The outline gives its heights from the top instead.
    EXPECT_FLOAT_EQ(internal->action->y, 30000 - 5000);
    EXPECT_EQ(internal->title[0], 0);
    EXPECT_EQ(int(url->action->kind), 0);
    EXPECT_STREQ(url->action->url, "https://example.org/a");
    docora_220(buf);
    // The release clears the slots but leaves the buffer itself to the caller.
    EXPECT_EQ(buf->links[0], nullptr);
    std::free(buf);
}

TEST(DocoraLinkColours, LinksCarryTheirAnnotationColourElseBlue)
{
    const std::string path = tempPath("coloured-links.pdf");
    testsupport::PdfFixture f;
    f.addPage(300, 400);
    f.linkUri(10, 10, 50, 10, "https://example.org/red", 0xFF0000);
    f.linkUri(10, 40, 50, 10, "https://example.org/plain");
    f.linkUri(10, 70, 50, 10, "https://example.org/mixed", 0x336699);
    f.save(path);
    void* doc = openPdf(path);
    ASSERT_NE(doc, nullptr);
    auto* buf = static_cast<DocoraLinkBuf*>(std::calloc(1, 3 * 8 + 16));
    buf->count = 3;
    ASSERT_EQ(docora_219(doc, 1, buf), 3);
    std::vector<std::pair<std::string, std::vector<int>>> seen;
    for (int i = 0; i < 3; ++i) {
        const DocoraLinkRec* l = buf->links[i];
        seen.push_back({l->action->url, {l->red, l->green, l->blue}});
    }
    // Sorting by URL makes the order fixed whatever order the links came in: mixed, plain, red.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen[0].second, (std::vector<int>{0x33, 0x66, 0x99}));
    EXPECT_EQ(seen[1].second, (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(seen[2].second, (std::vector<int>{255, 0, 0}));
    docora_220(buf);
    std::free(buf);
    docora_7(doc);
}

int appendTo(void* sink, const void* data, int len)
{
    static_cast<std::string*>(sink)->append(static_cast<const char*>(data), size_t(len));
    return len;
}
// Claims one byte fewer than it was given, which the extraction must report as a failure.
int shortWrite(void*, const void*, int len) { return len - 1; }

TEST_F(DocoraContent, AttachmentsAndTheNoteStore)
{
    ASSERT_EQ(docora_268(doc, 7, nullptr, 0), 2);
    // Name-tree order: "docora-notes.xml" (the engine's own, not listed), then "notes.txt".
    DocoraAttachRec rec{};
    // The field is the index on the way in and the size in bytes on the way out, so it must be set
    // again before each call.
    rec.indexOrSize = 1;
    ASSERT_EQ(docora_268(doc, 8, &rec, 792), 1);
    EXPECT_EQ(utf8(rec.name), "notes.txt");
    EXPECT_EQ(utf8(rec.path), "notes.txt"); // the name tree's key
    EXPECT_EQ(uint32_t(rec.indexOrSize), 14u);
    EXPECT_EQ(uint32_t(rec.flags), 0u);
    EXPECT_EQ(uint32_t(rec.time), 1700000000u);
    // Clearing the record also puts the index back to 0, the engine's own note file, which is
    // marked by flag 1.
    rec = DocoraAttachRec{};
    ASSERT_EQ(docora_268(doc, 8, &rec, 792), 1);
    EXPECT_EQ(uint32_t(rec.flags), 1u);
    rec.indexOrSize = 5;
    EXPECT_EQ(docora_268(doc, 8, &rec, 792), 0);

    std::string bytes;
    EXPECT_EQ(docora_279(doc, 1, &bytes, appendTo), 1);
    EXPECT_EQ(bytes, "attached bytes");
    EXPECT_EQ(docora_279(doc, 1, nullptr, shortWrite), 0);
    EXPECT_EQ(docora_279(doc, 7, &bytes, appendTo), 0);

    int length = docora_24(doc);
    ASSERT_EQ(length, 10);
    // The '#' filling shows that the final zero was written by the call; the returned length of 10
    // does not count it.
    std::string xml(size_t(length) + 1, '#');
    EXPECT_EQ(docora_25(doc, xml.data(), length + 1), length);
    EXPECT_EQ(xml, std::string("<Package/>") + '\0');
}

TEST_F(DocoraContent, ImagesInfoAndFiles)
{
    EXPECT_EQ(docora_59(doc, 1), 1);
    EXPECT_EQ(docora_59(doc, 2), 0);
    int out[8];
    docora_63(doc, 1, 0, out);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{30000, 20000, 40000, 28000, 8, 64, 48, 0}));
    // out still holds the first image's values, so the zeros prove that an index past the last
    // image overwrites all eight numbers.
    docora_63(doc, 1, 1, out);
    EXPECT_EQ(std::vector<int>(out, out + 8), std::vector<int>(8, 0));

    // The extension chooses the format; a name without one gets the format that suits the stored
    // image, here PNG.
    const struct {
        std::string name;
        std::string magic;
    } files[] = {{"img.png", "\x89PNG"}, {"img.bmp", "BM"}, {"img.jpg", "\xFF\xD8\xFF"}, {"p_1", "\x89PNG"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::string path = tempPath(f.name);
        DocoraImageSaveReq req{1, 0, 1, 0, path.c_str()};
        ASSERT_EQ(docora_60(doc, &req), 1);
        EXPECT_EQ(readFile(path).substr(0, f.magic.size()), f.magic);
    }
    // Page 2 has no images: the save must fail and leave no file behind.
    std::string path = tempPath("none.png");
    DocoraImageSaveReq bad{2, 0, 1, 0, path.c_str()};
    EXPECT_EQ(docora_60(doc, &bad), 0);
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0);

    EXPECT_EQ(docora_37(doc, 3), 1); // image-only page
    EXPECT_EQ(docora_37(doc, 1), 0);
}

TEST(DocoraImages, JpegImagesKeepTheirOwnStream)
{
    testsupport::PdfFixture f;
    f.addPage(200, 200);
    f.image(10, 10, 100, 100, 40, 40, true);
    std::string pdf = tempPath("jpeg.pdf");
    f.save(pdf);
    void* doc = docora_4(pdf.c_str());
    ASSERT_NE(doc, nullptr);
    std::string named = tempPath("scan.jpg"), bare = tempPath("p_1");
    for (const std::string& path : {named, bare}) {
        DocoraImageSaveReq req{1, 0, 1, 0, path.c_str()};
        ASSERT_EQ(docora_60(doc, &req), 1);
    }
    // Checked before the comparison, since two equally wrong files would also be equal.
    EXPECT_EQ(readFile(named).substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(readFile(bare), readFile(named)); // both are the stored stream itself
    docora_7(doc);
}

// A picture drawn turned on the page is written turned the same way; quarter turns swap its
// sides, also for an image stored as JPEG (which then cannot keep its own stream).
TEST(DocoraImages, RotationTurnsTheWrittenPicture)
{
    // Reads width and height from a PNG header, big-endian at bytes 16 and 20. The unsigned casts
    // keep bytes from 0x80 up from being sign-extended, and a file under 24 bytes gives an empty
    // list, which fails the comparison.
    auto pngSize = [](const std::string& bytes) {
        auto be = [&](size_t at) {
            return (unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 |
                   (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3];
        };
        return bytes.size() < 24 ? std::vector<unsigned>{} : std::vector<unsigned>{be(16), be(20)};
    };
    for (bool jpeg : {false, true}) {
        testsupport::PdfFixture f;
        f.addPage(200, 200);
        f.image(10, 10, 100, 100, 64, 48, jpeg);
        std::string pdf = tempPath(jpeg ? "turnj.pdf" : "turn.pdf");
        f.save(pdf);
        void* doc = docora_4(pdf.c_str());
        ASSERT_NE(doc, nullptr);
        for (int rot : {0, 90, 180, 270}) {
            SCOPED_TRACE(std::to_string(rot) + (jpeg ? " jpeg" : " flate"));
            std::string path = tempPath("turn.png");
            DocoraImageSaveReq req{1, 0, 1, rot, path.c_str()};
            ASSERT_EQ(docora_60(doc, &req), 1);
            // The 64 x 48 image comes out as 48 x 64 after 90 or 270 degrees and keeps its sides
            // after 0 or 180.
            const bool quarter = rot == 90 || rot == 270;
            EXPECT_EQ(pngSize(readFile(path)),
                      (std::vector<unsigned>{quarter ? 48u : 64u, quarter ? 64u : 48u}));
        }
        std::string bare = tempPath("turn_1");
        DocoraImageSaveReq req{1, 0, 1, 90, bare.c_str()};
        ASSERT_EQ(docora_60(doc, &req), 1);
        // Even turned, a bare name keeps the stored kind of format: JPEG for the JPEG image, PNG
        // for the other. Three bytes are compared, so the PNG mark is cut short too.
        EXPECT_EQ(readFile(bare).substr(0, 3), jpeg ? "\xFF\xD8\xFF" : "\x89PN");
        docora_7(doc);
    }
}

TEST(DocoraMisc, DigestIsMd5)
{
    unsigned char out[16];
    docora_93(out, "abc", 3);
    const unsigned char md5abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                      0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(std::memcmp(out, md5abc, 16), 0);
}

TEST(DocoraMisc, ServiceTokenIsDeterministicAndBounded)
{
    const char* identity = "pqhvaw_xpgqlz_yn|KEY0123456789AB|KMOO.IGVOYN.ECRMFN";
    char a[500], b[500], c[500];
    int na = docora_339(identity, 1700000000000LL, a, 500);
    int nb = docora_339(identity, 1700000000000LL, b, 500);
    int nc = docora_339(identity, 1700000180000LL, c, 500);
    // The bounds are fatal checks because na becomes a string length below, where a negative value
    // would turn into a huge one.
    ASSERT_GT(na, 0);
    ASSERT_LT(na, 500);
    EXPECT_EQ(std::string(a, size_t(na)), std::string(b, size_t(nb)));
    EXPECT_NE(std::string(a, size_t(na)), std::string(c, size_t(nc)));
    EXPECT_EQ(std::string(a, 17), "pqhvaw_xpgqlz_yn.");
    // HMAC-SHA-256 of "<identity>|<time>" under the key between the bars, base64url unpadded.
    EXPECT_EQ(std::string(a, size_t(na)),
              "pqhvaw_xpgqlz_yn.1700000000000.gtYyGsnXwSQqLVNN0LIsvtSnIcaU_yyQHeDZhcih78s");
    // A key longer than SHA-256's block is hashed first.
    const std::string longKey = "app|" + std::string(40, 'K') +
                                "0123456789012345678901234567890123456789|org";
    const int nl = docora_339(longKey.c_str(), 5, c, 500);
    // A failed call yields an empty string here and so a plain mismatch, not a bad length.
    EXPECT_EQ(std::string(c, size_t(nl > 0 ? nl : 0)),
              "app.5.Xe2R3wxidKE1gwpl6hF5SKwA3DMu-6ZywF8Hf01cfdQ");
    // Without bars there is no key to sign with, and a token that does not fit its buffer is
    // refused; both give 0.
    EXPECT_EQ(docora_339("no bars", 1, a, 500), 0);
    EXPECT_EQ(docora_339(identity, 1, a, 10), 0);
}

} // namespace

// The repair's map writer: the key, then each code with its character; written whole or not at
// all. The glyph-strip entry writes nothing here and says why.
TEST(DocoraRepairMaps, MapWriterAndGlyphStrips)
{
    // Three codes but only two characters: 0x1234 has no partner and gets no line in the map.
    const int codes[] = {0x61, 0xe9, 0x1234};
    const std::u16string text = u"a\u00e9";
    std::string out = tempPath("3.tounicode");
    // Widening byte by byte is enough for ASCII paths only.
    std::u16string out16(out.begin(), out.end());
    EXPECT_EQ(docora_362(42, codes, 3, text.c_str(), int(text.size()), out16.c_str()), 1);
    EXPECT_EQ(readFile(out), "tounicode 42\n61 0061\ne9 00e9\n");
    std::u16string bad = u"/no/such/folder/1.tounicode";
    EXPECT_EQ(docora_362(1, codes, 3, text.c_str(), int(text.size()), bad.c_str()), 0);
    EXPECT_EQ(docora_362(1, nullptr, 3, text.c_str(), int(text.size()), out16.c_str()), 0);

    testsupport::PdfFixture f;
    f.addPage(200, 200);
    f.text(20, 40, 12, "clean text");
    std::string pdf = tempPath("clean.pdf");
    f.save(pdf);
    std::string folder = tempPath("maps");
    // The folder must exist, or the missing map at the end would prove nothing.
    mkdir(folder.c_str(), 0700);
    std::u16string pdf16(pdf.begin(), pdf.end()), folder16(folder.begin(), folder.end());
    EXPECT_NE(docora_89(pdf16.c_str(), 11, folder16.c_str()), 2);
    EXPECT_NE(docora_89(nullptr, 11, folder16.c_str()), 2);
    struct stat st;
    EXPECT_NE(stat((folder + "/1.map").c_str(), &st), 0);
}
