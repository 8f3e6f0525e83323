/*
 * Builds two small EPUB books in memory and writes entry lists to disk as zip archives through
 * libzip. common() gives the entries both books share; epub3Entries() and epub2Entries() append
 * the package document from opf() and a table of contents in their own format. The entries refer
 * to one another by path, so renaming one means changing the container, manifest, links and
 * contents too. writeArchive() knows nothing of EPUB and stores what it is given, in order.
 */
#include "epubfixture.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace epubfixture {

// An archive already at path is replaced, not added to. False means the open, an added entry or
// the final write failed.
bool writeArchive(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const Entry& e : entries) {
        // libzip frees the copy once the archive is written.
        void* copy = std::malloc(e.data.size() + 1);
        // The allocation is one byte larger than the data so that an empty entry does not ask
        // malloc for zero bytes; the spare byte is not passed on to libzip.
        std::memcpy(copy, e.data.data(), e.data.size());
        zip_source_t* src = zip_source_buffer(zip, copy, e.data.size(), 1);
        // A successful add hands src over to the archive, so it is freed here only when the add
        // failed. With ZIP_FL_OVERWRITE a name that occurs twice keeps the later data instead of
        // failing.
        if (!src || zip_file_add(zip, e.name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(zip);
            return false;
        }
    }
    // libzip writes the file only now, so a full disk or an unwritable folder shows up here, not
    // in the loop.
    return zip_close(zip) == 0;
}

namespace {
// The full-path must equal the name under which both books add their package document.
const char* kContainer =
    "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

// Title and body go into the XHTML unescaped, so they must not hold a bare & or <. The heading's
// id "top" is the target of the ch1.xhtml#top links in both tables of contents.
std::string chapter(const std::string& title, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><title>" + title + "</title><link rel=\"stylesheet\" href=\"../styles/book.css\"/>"
           "</head><body><h1 id=\"top\">" + title + "</h1><p>" + body +
           "</p><img src=\"../images/dot.png\"/></body></html>";
}

// A 1 x 1 PNG.
std::string png() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F,
        0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
        0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00,
        0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the bytes contain zeros, at which a C string would
    // end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::vector<Entry> common() {
    return {{"mimetype", "application/epub+zip"},
            {"META-INF/container.xml", kContainer},
            {"OEBPS/text/ch1.xhtml", chapter("第一章", "这是中文的第一章。")},
            {"OEBPS/text/ch2.xhtml", chapter("Chapter Two", "The second chapter, in English.")},
            {"OEBPS/styles/book.css", "body { margin: 0 1em; }\n"},
            {"OEBPS/images/dot.png", png()}};
}

// navItem is a whole manifest item. spineAttr is placed directly after "<spine" and so needs its
// leading space: " toc=\"ncx\"" gives <spine toc="ncx">.
std::string opf(const std::string& version, const std::string& navItem, const std::string& spineAttr) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
           "version=\"" + version + "\" unique-identifier=\"id\"><metadata "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">urn:test</dc:identifier>"
           "<dc:title>测试之书</dc:title><dc:language>zh-CN</dc:language></metadata><manifest>" +
           navItem +
           "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
           "<item id=\"c2\" href=\"text/ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
           "<item id=\"css\" href=\"styles/book.css\" media-type=\"text/css\"/>"
           "<item id=\"img\" href=\"images/dot.png\" media-type=\"image/png\"/>"
           "</manifest><spine" + spineAttr +
           "><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine></package>";
}
} // namespace

std::vector<Entry> epub3Entries() {
    std::vector<Entry> e = common();
    e.push_back({"OEBPS/content.opf",
                 opf("3.0", "<item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\" "
                            "media-type=\"application/xhtml+xml\"/>",
                     " page-progression-direction=\"ltr\"")});
    // The landmarks list stands before the toc list, so code that takes the first nav element
    // without checking its type gets "Landmark" instead of the chapters.
    e.push_back({"OEBPS/nav.xhtml",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                 "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>目录</title></head><body>"
                 "<nav epub:type=\"landmarks\"><ol><li><a href=\"text/ch2.xhtml\">Landmark</a></li></ol></nav>"
                 "<nav epub:type=\"toc\"><ol><li><a href=\"text/ch1.xhtml\">第一章</a><ol><li>"
                 "<a href=\"text/ch1.xhtml#top\">第一节</a></li></ol></li>"
                 "<li><a href=\"text/ch2.xhtml\">Chapter Two</a></li></ol></nav></body></html>"});
    return e;
}

std::vector<Entry> epub2Entries() {
    std::vector<Entry> e = common();
    e.push_back({"OEBPS/content.opf",
                 opf("2.0", "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
                     " toc=\"ncx\"")});
    // The outline is the same as in the EPUB 3 book: two top entries, the first with one child.
    // The spine's toc attribute finds this file through the manifest id "ncx".
    e.push_back({"OEBPS/toc.ncx",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                 "version=\"2005-1\"><navMap><navPoint id=\"p1\"><navLabel><text>第一章</text></navLabel>"
                 "<content src=\"text/ch1.xhtml\"/><navPoint id=\"p1a\"><navLabel><text>第一节</text>"
                 "</navLabel><content src=\"text/ch1.xhtml#top\"/></navPoint></navPoint>"
                 "<navPoint id=\"p2\"><navLabel><text>Chapter Two</text></navLabel>"
                 "<content src=\"text/ch2.xhtml\"/></navPoint></navMap></ncx>"});
    return e;
}

} // namespace epubfixture
