/*
 * Builds and edits PDF files held as byte strings, where every edit has to keep the
 * cross-reference offsets true. One group changes a given file: it splices bytes and shifts the
 * classic table, or reads that table and writes the file anew with a cross-reference stream and,
 * if asked, object streams. The other group composes documents from lists of object bodies that
 * pdfOfObjects numbers by their place, so the literal references in those bodies depend on the
 * order of the list. Page contents, pictures, fonts and name trees are plain text or bytes joined
 * into such bodies. No state is kept between calls, and input that cannot be used is reported by
 * std::runtime_error.
 */
#include "pdfedit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include <zlib.h>

namespace testsupport {
namespace {

// Gives s.size() when only blanks remain, so callers compare the result with the size before they
// read a character. The cast is needed because std::isspace is undefined for negative values, and
// PDF bytes above 127 can be negative as char.
size_t skipSpace(const std::string& s, size_t at) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    return at;
}

// The value of the n decimal digits at `at`; anything else (or a number beyond 18 digits)
// throws std::runtime_error.
long long digitsAt(const std::string& s, size_t at, size_t n) {
    // Eighteen digits fit a long long whatever their value, so the sum below cannot overflow;
    // nineteen digits might not.
    if (n == 0 || n > 18 || at + n > s.size())
        throw std::runtime_error("pdfedit: number expected at " + std::to_string(at));
    long long value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            throw std::runtime_error("pdfedit: number expected at " + std::to_string(at));
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

// The decimal number at `at` (after blanks); `at` ends behind it.
long long readNumber(const std::string& s, size_t& at) {
    at = skipSpace(s, at);
    const size_t begin = at;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
        ++at;
    return digitsAt(s, begin, at - begin);
}

// Adds delta to every in-use entry of the classic table at `xref` that points behind `changed`.
void moveTableEntries(std::string& pdf, size_t xref, size_t changed, long long delta) {
    if (pdf.compare(xref, 4, "xref") != 0)
        throw std::runtime_error("pdfedit: no classic cross-reference table");
    size_t at = xref + 4;
    // A section header starts with a digit; the word "trailer" does not and so ends the loop.
    while (skipSpace(pdf, at) < pdf.size() &&
           std::isdigit(static_cast<unsigned char>(pdf[skipSpace(pdf, at)]))) {
        readNumber(pdf, at); // first object number of the section
        const long long count = readNumber(pdf, at);
        at = skipSpace(pdf, at);
        // An entry is 20 bytes: ten digits of offset, a blank, five of generation, a blank, the
        // type letter at 17 and two bytes of line end. Free entries hold an object number in place
        // of the offset and must not be shifted.
        for (long long i = 0; i < count; ++i, at += 20) {
            if (at + 18 > pdf.size())
                throw std::runtime_error("pdfedit: cross-reference table cut short");
            const long long offset = digitsAt(pdf, at, 10);
            if (pdf[at + 17] == 'n' && offset > static_cast<long long>(changed)) {
                char moved[11];
                // Ten zero-padded digits replace ten digits, so the table keeps its length and
                // `at` stays right for the entries that follow.
                std::snprintf(moved, sizeof moved, "%010lld", offset + delta);
                pdf.replace(at, 10, moved);
            }
        }
    }
}

} // namespace

// Splices first, then corrects the startxref number, then the table it names. Only that one table
// is adjusted; a /Prev chain is not followed, and the /Length of a stream is left as it was when
// the change falls inside it.
std::string replaceAtKeepingXref(const std::string& pdf, size_t changed, size_t length,
                                 const std::string& to) {
    // The remaining size is subtracted rather than adding length to changed, which could wrap
    // around for a huge length.
    if (changed > pdf.size() || length > pdf.size() - changed)
        throw std::runtime_error("pdfedit: change beyond the end of the file");
    const long long delta = static_cast<long long>(to.size()) - static_cast<long long>(length);
    std::string out = pdf;
    out.replace(changed, length, to);

    // The last startxref is the one that counts. It is looked up after the splice, so its position
    // already fits the new text.
    const size_t startxref = out.rfind("startxref");
    if (startxref == std::string::npos)
        throw std::runtime_error("pdfedit: no startxref");
    size_t numberEnd = startxref + 9;
    long long xref = readNumber(out, numberEnd);
    // A table behind the change moves with it: startxref 500 with 3 bytes replaced by 5 at 200
    // becomes 502. The number may gain or lose a digit here, which moves only the bytes behind it
    // at the file's tail.
    if (xref > static_cast<long long>(changed)) {
        xref += delta;
        const size_t numberBegin = skipSpace(out, startxref + 9);
        out.replace(numberBegin, numberEnd - numberBegin, std::to_string(xref));
    }
    moveTableEntries(out, size_t(xref), changed, delta);
    return out;
}

std::string replaceKeepingXref(const std::string& pdf, const std::string& from,
                               const std::string& to) {
    // Only the first occurrence is replaced, so `from` has to be long enough to single out the
    // place meant.
    const size_t changed = pdf.find(from);
    if (changed == std::string::npos)
        throw std::runtime_error("pdfedit: text not found: " + from);
    return replaceAtKeepingXref(pdf, changed, from.size(), to);
}

std::string withPageCount(const std::string& pdf, long long count) {
    // Matched without a blank between the two names, so a file from pdfOfObjects, whose callers
    // here write "/Type /Pages", is refused. /Count must also stand behind /Type and before the
    // object's endobj. When the first search fails, the two that start from npos fail too, so the
    // checks can wait until all three are done.
    const size_t pages = pdf.find("/Type/Pages");
    const size_t end = pdf.find("endobj", pages);
    const size_t key = pdf.find("/Count", pages);
    if (pages == std::string::npos || key == std::string::npos || key > end)
        throw std::runtime_error("pdfedit: no page tree root with /Count");
    size_t numberEnd = key + 6;
    readNumber(pdf, numberEnd);
    // Key and number are replaced together, and the new count is written unchecked, so it may
    // contradict the real number of pages.
    return replaceAtKeepingXref(pdf, key, numberEnd - key, "/Count " + std::to_string(count));
}

std::string withMediaBox(const std::string& pdf, const std::string& box) {
    std::string edited = pdf;
    size_t changed = 0;
    // Each replacement shifts the rest of the text, so the search goes on in the edited string.
    // Starting at key + 1 steps past the key just written, which would otherwise be found for
    // ever.
    for (size_t key = edited.find("/MediaBox"); key != std::string::npos;
         key = edited.find("/MediaBox", key + 1)) {
        const size_t open = edited.find('[', key);
        const size_t close = edited.find(']', open);
        // Only an array standing directly behind the key is replaced. A value such as "12 0 R" has
        // another character before the next bracket and is skipped, since that bracket belongs to
        // something else.
        if (open == std::string::npos || close == std::string::npos ||
            edited.find_first_not_of(" \r\n\t", key + 9) != open)
            continue;
        edited = replaceAtKeepingXref(edited, key, close + 1 - key, "/MediaBox [" + box + "]");
        ++changed;
    }
    if (changed == 0)
        throw std::runtime_error("pdfedit: no /MediaBox array");
    return edited;
}

void copyWithPageCount(const std::string& source, const std::string& target, long long count) {
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stream buffer iterators do not set the stream's flags at the end of the data, so the state
    // still tells whether the file could be opened. An empty file gets past this and is refused by
    // withPageCount.
    if (!in)
        throw std::runtime_error("pdfedit: cannot read " + source);
    std::ofstream out(target, std::ios::binary);
    out << withPageCount(bytes, count);
    // Written bytes may still sit in the buffer; flushing here brings a failed write to light,
    // which the destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("pdfedit: cannot write " + target);
}

namespace {

// A classic cross-reference table without gaps, as PdfFixture writes it unlinearised.
struct ClassicTable {
    size_t table = 0;          // where "xref" begins
    std::string trailer;       // the trailer dictionary without /Size, blanks trimmed
    std::vector<long> offsets; // by object number; -1 for a free entry
    std::vector<unsigned> generations;
};

// Finds the last table from the end of the file and collects its entries so that the index in the
// vectors is the object number. The writers below depend on that, and so sections must follow each
// other without gaps.
ClassicTable readClassicTable(const std::string& pdf) {
    ClassicTable read;
    const size_t startxref = pdf.rfind("startxref");
    // "startxref" itself ends in "xref", so the backward search begins one byte before it;
    // otherwise it would find the keyword's own tail instead of the table.
    read.table = startxref == std::string::npos ? startxref : pdf.rfind("xref", startxref - 1);
    const size_t trailer = pdf.find("trailer", read.table);
    if (read.table == std::string::npos || trailer == std::string::npos || trailer > startxref)
        throw std::runtime_error("no classic cross-reference table");
    // Entries: "<first> <count>" headers, then 20-byte lines.
    std::smatch m;
    const std::regex header(R"(^\s*(\d+) (\d+)\s*\n)");
    const size_t at = read.table + 4;
    const std::string rest = pdf.substr(at, trailer - at);
    size_t pos = 0;
    while (std::regex_search(rest.cbegin() + long(pos), rest.cend(), m, header)) {
        const size_t first = size_t(digitsAt(m[1], 0, m[1].length()));
        const size_t count = size_t(digitsAt(m[2], 0, m[2].length()));
        pos += size_t(m.length(0));
        // A section that does not begin at the next object number would put its entries under
        // wrong indexes. After "0 5", only a header starting with 5 is accepted.
        if (first != read.offsets.size())
            throw std::runtime_error("sections with gaps are not written here");
        for (size_t i = 0; i < count; ++i, pos += 20) {
            // `pos` counts within `rest`, which starts behind the word "xref", so it is not a file
            // offset. The letter at 17 decides whether the first ten digits are an offset; the
            // generation at 11 is kept for free entries as well.
            const bool used = rest[pos + 17] == 'n';
            read.offsets.push_back(used ? long(digitsAt(rest, pos, 10)) : -1);
            read.generations.push_back(unsigned(digitsAt(rest, pos + 11, 5)));
        }
    }
    read.trailer = pdf.substr(trailer + 7, startxref - trailer - 7);
    // xrefStreamTail writes its own /Size, as the new file has more objects, and a dictionary must
    // not hold the key twice. The other keys, such as /Root, go over unchanged.
    read.trailer = std::regex_replace(read.trailer, std::regex(R"(/Size\s*\d+)"), "");
    if (read.trailer.find("<<") == std::string::npos)
        throw std::runtime_error("no trailer dictionary");
    while (!read.trailer.empty() && std::isspace(static_cast<unsigned char>(read.trailer.back())))
        read.trailer.pop_back();
    return read;
}

// One entry of a cross-reference stream with /W[1 4 2].
std::string xrefStreamEntry(int type, unsigned long second, unsigned third) {
    std::string entry(1, char(type));
    for (int shift = 24; shift >= 0; shift -= 8)
        entry += char((second >> shift) & 0xFF);
    entry += char((third >> 8) & 0xFF);
    entry += char(third & 0xFF);
    return entry;
}

// The cross-reference stream object `self` at offset `at` over entries (its own entry last),
// with the trailer's keys, and the file's end.
std::string xrefStreamTail(const ClassicTable& read, size_t self, size_t at, std::string entries) {
    entries += xrefStreamEntry(1, at, 0);
    std::string dict = read.trailer;
    dict.insert(dict.find("<<") + 2, "/Type/XRef/Size " + std::to_string(self + 1) +
                                         "/W[1 4 2]/Length " + std::to_string(entries.size()));
    return std::to_string(self) + " 0 obj\n" + dict + "\nstream\n" + entries +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

} // namespace

// The bytes before the table stay where they are, so the offsets read from it can be used as they
// stand. A table of 9 entries, objects 0 to 8, gives the stream number 9 and /Size 10. The old
// table, trailer and file end are dropped.
std::string withXrefStream(const std::string& pdf) {
    const ClassicTable read = readClassicTable(pdf);
    std::string entries;
    for (size_t n = 0; n < read.offsets.size(); ++n)
        entries += xrefStreamEntry(read.offsets[n] < 0 ? 0 : 1,
                                   read.offsets[n] < 0 ? 0 : read.offsets[n], read.generations[n]);
    // The stream object takes the next number and the table's place.
    return pdf.substr(0, read.table) +
           xrefStreamTail(read, read.offsets.size(), read.table, entries);
}

// Writes the file anew in this order: an object stream of what is not a page, a long run of
// comment lines, an object stream of the pages, the objects that cannot be packed, and the
// cross-reference stream. Old numbers are kept, so references inside the bodies stay valid; the
// three added objects take the numbers from `count` up.
std::string withObjectStreams(const std::string& pdf) {
    const ClassicTable read = readClassicTable(pdf);
    const size_t count = read.offsets.size();
    // Each object's text between "n g obj" and "endobj".
    std::vector<std::string> bodies(count);
    for (size_t n = 1; n < count; ++n) {
        if (read.offsets[n] < 0)
            continue;
        const size_t open = pdf.find("obj", size_t(read.offsets[n]));
        const size_t close = pdf.find("endobj", open);
        if (open == std::string::npos || close == std::string::npos)
            throw std::runtime_error("pdfedit: object " + std::to_string(n) + " not found");
        bodies[n] = pdf.substr(open + 3, close - open - 3);
    }
    // PDF does not allow a stream inside an object stream, nor an object with a generation other
    // than 0; objectStream passes over both kinds and the loop further down writes them out
    // plainly.
    const auto isStream = [&](size_t n) {
        return bodies[n].find("endstream") != std::string::npos;
    };
    // The character after /Page must not be an s, which keeps the page tree's /Pages nodes out of
    // the pages' stream.
    const auto isPage = [&](size_t n) {
        return std::regex_search(bodies[n], std::regex(R"(/Type\s*/Page[^s])"));
    };
    // An object stream of the objects `pick` takes, as object `self`; where each went is noted.
    std::vector<std::pair<size_t, unsigned>> inStream(count, {0, 0});
    // Besides returning the text, this fills `inStream`, which later steps read, so both calls
    // have to come before the loop over the remaining objects. A first value of 0 there means not
    // packed, as object 0 is never a stream. The two pickers exclude each other, so no object is
    // packed twice.
    const auto objectStream = [&](size_t self, const std::function<bool(size_t)>& pick) {
        std::string offsets;
        std::string objects;
        unsigned index = 0;
        for (size_t n = 1; n < count; ++n) {
            if (read.offsets[n] < 0 || read.generations[n] != 0 || isStream(n) || !pick(n))
                continue;
            // Offsets count from the first object, not from the start of the data. With a first
            // body of 9 bytes, objects 1 and 2 give "1 0 2 10 ", 9 characters, and with the line
            // break after it /First is 10.
            offsets += std::to_string(n) + " " + std::to_string(objects.size()) + " ";
            objects += bodies[n] + "\n";
            inStream[n] = {self, index++};
        }
        const std::string data = offsets + "\n" + objects;
        return std::to_string(self) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(index) +
               " /First " + std::to_string(offsets.size() + 1) + " /Length " +
               std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    };
    const size_t pages = count;    // the pages' object stream
    const size_t rest = count + 1; // every other object's
    const size_t xref = count + 2;
    // Sized for the old objects and the two object streams; the cross-reference stream's own entry
    // is added by xrefStreamTail.
    std::vector<long> at(count + 2, -1);
    // Both kinds of stream came with PDF 1.5, hence the header. The four bytes above 127 in the
    // comment mark the file as binary for tools that would otherwise treat it as text.
    std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    at[rest] = long(out.size());
    out += objectStream(rest, [&](size_t n) { return !isPage(n); });
    // Far from both ends, which the open reads anyway.
    for (int line = 0; line < 128; ++line)
        out += "%" + std::string(1022, '-') + "\n";
    at[pages] = long(out.size());
    out += objectStream(pages, isPage);
    // Takes what neither object stream took: real streams and objects with a generation above 0.
    // Their text is copied unchanged behind a new header, and only the offset is new.
    for (size_t n = 1; n < count; ++n) {
        if (read.offsets[n] < 0 || inStream[n].first)
            continue;
        at[n] = long(out.size());
        out += std::to_string(n) + " " + std::to_string(read.generations[n]) + " obj" + bodies[n] +
               "endobj\n";
    }
    std::string entries;
    // The order of the tests matters: packed objects first, then free ones, and last everything
    // with an offset of its own, including the two object streams, whose numbers lie at and above
    // `count`.
    for (size_t n = 0; n < xref; ++n) {
        if (n < count && inStream[n].first)
            entries += xrefStreamEntry(2, inStream[n].first, inStream[n].second);
        else if (n < count && read.offsets[n] < 0)
            entries += xrefStreamEntry(0, 0, read.generations[n]);
        else
            entries += xrefStreamEntry(1, at[n], n < count ? read.generations[n] : 0);
    }
    return out + xrefStreamTail(read, xref, out.size(), entries);
}

// The body at index i becomes object i + 1, and the trailer names object 1 as /Root, so the
// catalog must come first. Bodies are copied as they are; references between them are literal
// numbers, and inserting a body means renumbering all references to later ones.
std::string pdfOfObjects(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // Ten digits, a blank, five digits and " n " with the line break make the 20 bytes a
        // classic entry must have; the blank before the break is part of them.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// /Length counts the body alone; the line breaks after "stream" and before "endstream" are not
// part of the data.
std::string streamObject(const std::string& body) {
    return "<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream";
}

// Both pages list both fonts, but each draws with one: the first with unembedded Helvetica, object
// 7, the second with object 8, whose descriptor 9 points to the font file in object 10. The file's
// bytes are embedded without a look at them; only an empty or unreadable file throws.
std::string twoFacesPdf(const std::string& fontPath) {
    std::ifstream in(fontPath, std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (font.empty())
        throw std::runtime_error("cannot read " + fontPath);
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
                             "<< /Font << /F1 7 0 R /F2 8 0 R >> >> /Contents ";
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        page + "5 0 R >>",
        page + "6 0 R >>",
        streamObject("BT /F1 12 Tf 72 760 Td (A page of text in one face) Tj ET"),
        streamObject("BT /F2 12 Tf 72 760 Td (A page set in another face) Tj ET"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Font /Subtype /TrueType /BaseFont /Other /Encoding /WinAnsiEncoding "
        "/FontDescriptor 9 0 R >>",
        "<< /Type /FontDescriptor /FontName /Other /Flags 32 /FontBBox [0 -300 1000 1000] "
        "/ItalicAngle 0 /Ascent 960 /Descent -300 /StemV 80 /FontFile2 10 0 R >>",
        streamObject(font),
    });
}

namespace {

// Writes the lowest `bytes` bytes, high byte first: 300 in two bytes is 01 2C. Bits above them are
// dropped silently.
void putBigEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A marker and its segment (the length counts itself).
void putSegment(std::string& out, unsigned marker, const std::string& body) {
    // The marker is not part of the counted length, but the two length bytes are: a body of 10
    // bytes is written with length 12. The field has 16 bits, so a body may have at most 65533
    // bytes.
    putBigEndian(out, marker, 2);
    putBigEndian(out, body.size() + 2, 2);
    out += body;
}

// One image tile of width x height, 8-bit unsigned components, five reversible wavelet levels,
// and one tile part without data.
std::string jpxCodestream(int width, int height, int components) {
    std::string siz;
    putBigEndian(siz, 0, 2); // Rsiz
    // Image size, image offset, tile size and tile offset. Tile and image being equal is what
    // makes the picture a single tile, as the tile header below assumes.
    for (const uint64_t v : {uint64_t(width), uint64_t(height), uint64_t(0), uint64_t(0),
                             uint64_t(width), uint64_t(height), uint64_t(0), uint64_t(0)})
        putBigEndian(siz, v, 4);
    putBigEndian(siz, uint64_t(components), 2);
    for (int c = 0; c < components; ++c)
        siz += std::string("\x07\x01\x01", 3); // 8 bits unsigned, no subsampling
    // The length is given explicitly because the literal holds zero bytes, at the first of which
    // the string would otherwise end.
    const std::string cod("\x00\x00\x00\x01\x00\x05\x04\x04\x00\x01", 10);
    // Five wavelet levels give three subbands each and one more for the lowest, 3 * 5 + 1 = 16
    // bytes. Changing the number of levels means changing this count as well.
    const std::string qcd = "\x40" + std::string(16, '\x48'); // no quantisation, 16 subbands
    std::string out("\xFF\x4F", 2); // SOC
    putSegment(out, 0xFF51, siz);
    putSegment(out, 0xFF52, cod);
    putSegment(out, 0xFF5C, qcd);
    std::string sot;
    putBigEndian(sot, 0, 2);  // tile 0
    // The marker and length take 4 bytes, the segment's body 8 and the SOD marker 2, together 14.
    // With no data in the tile part, the end marker follows at once.
    putBigEndian(sot, 14, 4); // the tile part: SOT's 12 bytes and SOD
    sot += std::string("\x00\x01", 2);
    putSegment(out, 0xFF90, sot);
    out += std::string("\xFF\x93\xFF\xD9", 4); // SOD, EOC
    return out;
}

// The length counts its own four bytes and the type's four, so a box with an empty body says 8.
// The type must be exactly four characters, blanks included.
void putBox(std::string& out, const char* type, const std::string& body) {
    putBigEndian(out, body.size() + 8, 4);
    out += type;
    out += body;
}

} // namespace

// Object 5 is the JPEG 2000 picture, either the bare codestream or wrapped in JP2 boxes, and
// object 7 a plain 2 x 2 picture beside it. A dictWidth or dictHeight of 0 takes the real size;
// any other value lets the dictionary contradict the codestream. paddingBoxes has an effect only
// in the boxed form.
std::string jpxPicturePdf(int width, int height, int components, JpxForm form, int dictWidth,
                          int dictHeight, int paddingBoxes) {
    std::string data = jpxCodestream(width, height, components);
    if (form == JpxForm::Jp2) {
        std::string file, header, ihdr;
        putBox(file, "jP  ", std::string("\x0D\x0A\x87\x0A", 4));
        putBox(file, "ftyp", std::string("jp2 \0\0\0\0jp2 ", 12));
        // Each empty box pushes the image header 8 bytes further into the data, so 100 boxes move
        // it by 800.
        for (int i = 0; i < paddingBoxes; ++i)
            putBox(file, "free", "");
        // In this box the height comes before the width, the reverse of the codestream's order.
        putBigEndian(ihdr, uint64_t(height), 4);
        putBigEndian(ihdr, uint64_t(width), 4);
        putBigEndian(ihdr, uint64_t(components), 2);
        ihdr += std::string("\x07\x07\x00\x00", 4); // 8 bits, wavelet, colour space known
        putBox(header, "ihdr", ihdr);
        std::string colour("\x01\x00\x00", 3); // enumerated colour space
        putBigEndian(colour, components == 1 ? 17 : 16, 4); // greyscale or sRGB
        putBox(header, "colr", colour);
        putBox(file, "jp2h", header);
        putBox(file, "jp2c", data);
        data = file;
    }
    const std::string picture = "<< /Type /XObject /Subtype /Image /Width " +
                                std::to_string(dictWidth ? dictWidth : width) + " /Height " +
                                std::to_string(dictHeight ? dictHeight : height) +
                                " /BitsPerComponent 8 /ColorSpace " +
                                (components == 1 ? "/DeviceGray" : "/DeviceRGB") +
                                " /Filter /JPXDecode /Length " + std::to_string(data.size()) +
                                " >>\nstream\n" + data + "\nendstream";
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R"
        " /Im2 7 0 R >> /Font << /F1 6 0 R >> >> /Contents 4 0 R >>",
        streamObject("BT /F1 10.5 Tf 72 760 Td (A page of text above two pictures) Tj ET"
                     " q 200 0 0 150 72 392 cm /Im1 Do Q q 120 0 0 90 320 560 cm /Im2 Do Q"),
        picture,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB"
        " /BitsPerComponent 8 /Length 12 >>\nstream\n" +
            std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12) +
            "\nendstream",
    });
}

// Paints one axial shading many times. With a side above 0 each tile is clipped to a square;
// otherwise nothing is clipped, the axis is 300 points long, and /Extend carries the end colours
// on beyond it.
std::string repeatedShadingPdf(int placements, int side, int sizes) {
    std::string content = "BT /F1 10.5 Tf 72 800 Td (Shaded tiles under a line of text) Tj ET\n";
    for (int i = 0; i < placements; ++i) {
        // Twenty tiles to a row and twenty rows, 10 points apart: tile 25 lies at 70, 70. From
        // tile 400 on the places repeat, so later tiles lie on earlier ones.
        const int x = 20 + 10 * (i % 20), y = 60 + 10 * (i / 20 % 20);
        // With side 30 and sizes 3 the clips are 30, 29 and 28 in turn. For every clip to have
        // some area, sizes must not exceed side.
        const std::string clip = std::to_string(side - (sizes > 1 ? i % sizes : 0));
        content += "q 1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " cm " +
                   (side > 0 ? "0 0 " + clip + " " + clip + " re W n " : "") + "/Sh1 sh Q\n";
    }
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Shading << /Sh1 5 0 R"
        " >> /Font << /F1 6 0 R >> >> /Contents 4 0 R >>",
        streamObject(content),
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 " +
            std::to_string(side > 0 ? side : 300) +
            " 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>"
            " /Extend [true true] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

namespace {

// A page of text over one picture XObject, the image dictionary and stream given.
std::string pictureUnderTextPdf(const std::string& picture) {
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R"
        " >> /Font << /F1 6 0 R >> >> /Contents 4 0 R >>",
        streamObject("BT /F1 10.5 Tf 72 760 Td (A page of text above a picture) Tj "
                     "ET q 200 0 0 150 72 392 cm /Im1 Do Q"),
        picture,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

} // namespace

// The stream holds eight samples whatever size is asked for, so width times height must be 8 for
// the data to fill the picture. The samples use palette entries 1 and 2, never 0.
std::string indexedPicturePdf(int width, int height) {
    return pictureUnderTextPdf(
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
        std::to_string(height) +
        " /ColorSpace [/Indexed /DeviceRGB 2 <ff0000 0000ff 00ff00>] /BitsPerComponent 8"
        " /Length 8 >>\nstream\n\x01\x02\x01\x02\x02\x01\x02\x01\nendstream");
}

std::string wholeGreyPicturePdf(int side) {
    std::string data(size_t(side) * size_t(side), '\0');
    // 251 is not a divisor of common widths, so the rows differ: with side 256 the first row
    // starts at 0 and the second at 256 % 251 = 5.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i % 251);
    return pictureUnderTextPdf("<< /Type /XObject /Subtype /Image /Width " +
                               std::to_string(side) + " /Height " + std::to_string(side) +
                               " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                               std::to_string(data.size()) + " >>\nstream\n" + data +
                               "\nendstream");
}

// Deflates row by row, so the uncompressed picture is never in memory as a whole. `fill` gets the
// same buffer each time, still holding the row before, and must set every byte it wants changed.
// Any colour space name other than the two tested counts as four components. The height must be at
// least 1, as only the last row finishes the stream.
std::string flatePicturePdf(int width, int height, const std::string& colorSpace,
                            const std::function<void(int y, unsigned char* row)>& fill) {
    const size_t components = colorSpace == "DeviceGray" ? 1 : colorSpace == "DeviceRGB" ? 3 : 4;
    std::vector<unsigned char> row(size_t(width) * components);
    std::string data;
    unsigned char chunk[1 << 16];
    z_stream z{};
    deflateInit(&z, 1);
    for (int y = 0; y < height; ++y) {
        fill(y, row.data());
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            deflate(&z, flush);
            data.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return pictureUnderTextPdf("<< /Type /XObject /Subtype /Image /Width " +
                               std::to_string(width) + " /Height " + std::to_string(height) +
                               " /ColorSpace /" + colorSpace +
                               " /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                               std::to_string(data.size()) + " >>\nstream\n" + data +
                               "\nendstream");
}

// The picture stands inside the page content, so there is no XObject and the font is object 5. The
// hex data are 16 digits, eight grey samples, whatever width and height say, and ">" ends them
// before EI.
std::string inlinePicturePdf(int width, int height) {
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >>"
        " >> /Contents 4 0 R >>",
        streamObject("BT /F1 10.5 Tf 72 760 Td (A page of text above a picture) Tj ET q 200 0 0 "
                     "150 72 392 cm BI /W " + std::to_string(width) + " /H " +
                     std::to_string(height) +
                     " /CS /G /BPC 8 /F /AHx ID 0102030405060708> EI Q"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

// Draws one small plot as a form XObject over and over. The plot has eleven rounds of four
// strokes, each round shifted by 0.01, so a placement costs 44 strokes, half of them curves if
// `curves` is set. The few lines of text at the top stay the same for any number of placements.
std::string repeatedFormPdf(int placements, double scale, bool curves) {
    char step[160];
    std::string plot;
    for (int k = 0; k < 11; ++k) {
        const double d = 0.01 * k;
        std::snprintf(step, sizeof step, "0.2 w 0 %.2f m 20 %.2f l S %.2f 0 m %.2f 15 l S ", d, d,
                      d, d);
        plot += step;
        if (curves)
            std::snprintf(step, sizeof step,
                          "0 %.2f m 5 10 10 2 20 12 c S 0 %.2f m 7 0 14 14 20 3 c S\n", d, 5 + d);
        else
            std::snprintf(step, sizeof step, "0 %.2f m 20 %.2f l S %.2f 0 m %.2f 15 l S\n", 8 + d,
                          8 + d, 12 + d, 12 + d);
        plot += step;
    }
    std::string content = "BT /F1 10.5 Tf 72 800 Td (A plot placed many times) Tj 0 -14 Td "
                          "(over a page of a few lines) Tj 0 -14 Td (whose text stays) Tj "
                          "0 -14 Td (whatever the plot costs) Tj ET\n";
    // Apart across, so that no two places' rules join into one line, and 1.3 points down.
    const double across = 20 * scale + 14;
    // At scale 1 a place is 34 points wide and 16 fit a row. For a large scale the division gives
    // 0, and the lower bound of 1 keeps the modulo below from dividing by zero.
    const int perRow = std::max(1, int(560 / across));
    for (int i = 0; i < placements; ++i) {
        // Rows start again at the top after 560, the lowest lying at 760 - 1.3 * 559 = 33.3, so no
        // placement leaves the page at its foot.
        std::snprintf(step, sizeof step, "q %g 0 0 %g %.2f %.2f cm /Fm1 Do Q\n", scale, scale,
                      20.0 + across * (i % perRow), 760.0 - 1.3 * ((i / perRow) % 560));
        content += step;
    }
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Fm1 5 0 R"
        " >> /Font << /F1 6 0 R >> >> /Contents 4 0 R >>",
        streamObject(content),
        "<< /Type /XObject /Subtype /Form /BBox [0 0 20 15] /Length " +
            std::to_string(plot.size()) + " >>\nstream\n" + plot + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

namespace {

// Two columns of prose, 28 lines each (from 700 down to 389 points above the page's foot), every
// line a numbered label and words drawn from a fixed list (the same text every time).
std::string journalColumns() {
    static const char* const kWords[] = {
        "the",   "results", "of",      "a",       "model",  "were",   "compared", "with",
        "data",  "from",    "earlier", "studies", "and",    "showed", "that",     "its",
        "error", "grows",   "slowly",  "under",   "load",   "while",  "each",     "sample",
        "in",    "this",    "range",   "remains", "stable", "as",     "expected", "by"};
    std::string text = "BT /F1 9.5 Tf 11.5 TL\n";
    unsigned seed = 7;
    char label[96];
    for (int column = 0; column < 2; ++column) {
        std::snprintf(label, sizeof label, "1 0 0 1 %d 700 Tm\n", column == 0 ? 56 : 306);
        text += label;
        for (int line = 1; line <= 28; ++line) {
            std::snprintf(label, sizeof label, "(Column %s line %d", column == 0 ? "one" : "two",
                          line);
            std::string words = label;
            // Words are added until the text has 44 characters, the opening bracket counted; as
            // the longest word has 8 letters, a line ends with 44 to 52. None of the words holds a
            // bracket or backslash, so nothing needs escaping.
            while (words.size() < 44) {
                // Unsigned arithmetic wraps by definition, which makes the sequence the same on
                // every platform with 32-bit unsigned. The index comes from the upper bits because
                // the low bits of such a generator repeat after a few steps. The 32 must match the
                // number of words.
                seed = seed * 1103515245u + 12345u;
                words += std::string(" ") + kWords[(seed >> 16) % 32];
            }
            text += words + ") Tj T*\n";
        }
    }
    return text + "ET\n";
}

} // namespace

// Lays many small pictures, or many short texts from a form, over a page of title, authors and two
// columns. The form's font is 1 point, so the scale in the placing matrix is the text's size in
// points.
std::string placedOverTextPdf(Placed what, int placements, double size) {
    std::string content = "BT /F2 16 Tf 120 780 Td (On the stability of repeated measures) Tj "
                          "/F1 10 Tf 40 -20 Td (A. Author and B. Writer) Tj ET\n" +
                          journalColumns();
    char step[160];
    // A twelfth of a turn: cos 30 and sin 30 degrees.
    const double c = what == Placed::TurnedPicture ? 0.866 : 1.0;
    const double s = what == Placed::TurnedPicture ? 0.5 : 0.0;
    // Steps of 2.1 points across, 250 to a row, reach from 10 to 532.9. Picture rows run from 760
    // down to 3.8 and then start again; text rows run from 360 down to 21.8, all below the last
    // column line at 389.5.
    for (int i = 0; i < placements; ++i) {
        // Text placed over text would run into its lines: the text goes below the columns.
        const double x = 10 + 2.1 * (i % 250);
        const double y =
            what == Placed::Text ? 360 - 3.8 * ((i / 250) % 90) : 760 - 3.8 * ((i / 250) % 200);
        if (what == Placed::Text)
            std::snprintf(step, sizeof step, "q %g 0 0 %g %.2f %.2f cm /Fm1 Do Q\n", size, size, x,
                          y);
        else
            std::snprintf(step, sizeof step, "q %.3f %.3f %.3f %.3f %.2f %.2f cm /Im1 Do Q\n",
                          size * c, size * s, -size * s, size * c, x, y);
        content += step;
    }
    const std::string form = "BT /F1 1 Tf 0 0 Td (Fig. 1a) Tj ET";
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R"
        " /Fm1 7 0 R >> /Font << /F1 6 0 R /F2 8 0 R >> >> /Contents 4 0 R >>",
        streamObject(content),
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB"
        " /BitsPerComponent 8 /Length 12 >>\nstream\n" +
            std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12) + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 40 2] /Resources << /Font << /F1 6 0 R >> >>"
        " /Length " +
            std::to_string(form.size()) + " >>\nstream\n" + form + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
    });
}

namespace {

constexpr int kNames = 256;
// Must divide kNames without a remainder, or the names left over would be in no leaf. Here there
// are 4 leaves, objects 13 to 16, and the destinations are objects 17 to 272.
constexpr int kLeafNames = 64;
constexpr int kFirstLeaf = 13; // object numbers: leaves, then one destination per name
constexpr int kFirstValue = kFirstLeaf + kNames / kLeafNames;

// Three padded digits make the order of the texts the order of the numbers, which a name tree
// needs for its sorted names. Name 7 is "/d007" as a name object and "(d007)" as a string.
std::string destName(int n, bool asName) {
    char text[8];
    std::snprintf(text, sizeof text, "d%03d", n);
    return asName ? "/" + std::string(text) : "(" + std::string(text) + ")";
}

std::string ref(int object) { return std::to_string(object) + " 0 R"; }

// Places the links in a grid of 40 across and 50 up, 14 points apart: link 41 is at 34, 54, and
// from 2000 on the places repeat. Odd links go through a GoTo action and even ones through /Dest.
// In the dictionary forms every third link gives its target as a name object, the others as a
// string.
std::string linkAnnotations(int links, bool dictionary) {
    std::string annots;
    for (int i = 0; i < links; ++i) {
        const int x = 20 + (i % 40) * 14, y = 40 + (i / 40) % 50 * 14;
        const std::string rect = "/Rect[" + std::to_string(x) + " " + std::to_string(y) + " " +
                                 std::to_string(x + 12) + " " + std::to_string(y + 12) + "]";
        const std::string name = destName(namedBy(i), dictionary && i % 3 == 2);
        annots += "<</Subtype/Link" + rect +
                  (i % 2 ? "/A<</S/GoTo/D" + name + ">>>>\n" : "/Dest" + name + ">>\n");
    }
    return annots;
}

// The four items are objects 8 to 11, chained both ways; the ends lack /Prev or /Next. The numbers
// are tied to the order in which namedDestinationsPdf adds its objects.
std::string outlineItem(int index, int name, bool dictionary) {
    const int self = 8 + index;
    std::string item = "<< /Title (Entry " + std::to_string(name) + ") /Parent 7 0 R";
    if (index > 0)
        item += " /Prev " + ref(self - 1);
    if (index < 3)
        item += " /Next " + ref(self + 1);
    return item + " /Dest " + destName(name, dictionary) + " >>";
}

std::string leafNames(int index) {
    std::string names;
    for (int n = index * kLeafNames; n < (index + 1) * kLeafNames; ++n)
        names += destName(n, false) + " " + ref(kFirstValue + n) + " ";
    return names;
}

// Damage falls on the last leaf alone, names 192 to 255: limits that exclude its own names, with
// the name array moved to object 273; a /Kids entry back to the root; or an array and dictionary
// left open. The other leaves are whole under every kind of damage.
std::string leaf(int index, NameDamage damage) {
    const int first = index * kLeafNames, last = first + kLeafNames - 1;
    const bool lastLeaf = index == kNames / kLeafNames - 1;
    if (damage == NameDamage::LimitsLie && lastLeaf)
        return "<< /Limits [(e000) (e999)] /Names " + ref(kFirstValue + kNames) + " >>";
    const std::string kids = damage == NameDamage::KidsLoop && lastLeaf ? "/Kids [4 0 R] " : "";
    const std::string end = damage == NameDamage::LeafOpen && lastLeaf ? "" : "] >>";
    return "<< " + kids + "/Limits [" + destName(first, false) + " " + destName(last, false) +
           "] /Names [" + leafNames(index) + end;
}

// Object 4 is either the root of a name tree or, for the two dictionary forms, a flat dictionary
// that refers straight to the destinations. In the flat forms the leaves are still written, though
// nothing refers to them, which keeps the object numbers the same.
std::string namesRoot(NameDamage damage) {
    if (damage == NameDamage::Dictionary || damage == NameDamage::DictionaryOpen) {
        std::string entries;
        for (int n = 0; n < kNames; ++n)
            entries += destName(n, true) + " " + ref(kFirstValue + n) + " ";
        if (damage == NameDamage::DictionaryOpen)
            return "<< " + entries + "/d999 [5 0 R /XYZ 0 0 0";
        return "<< " + entries + ">>";
    }
    std::string kids;
    for (int i = 0; i < kNames / kLeafNames; ++i)
        kids += ref(kFirstLeaf + i) + " ";
    if (damage == NameDamage::RootOpen)
        return "<< /Kids [" + kids;
    // In the loop the root is also a kid of the last leaf, and a node below the root carries
    // limits; these span all the names.
    const std::string limits = damage == NameDamage::KidsLoop ? " /Limits [(d000) (d255)]" : "";
    return "<< /Kids [" + kids + "]" + limits + " >>";
}

} // namespace

int namedBy(int link) {
    // Every fourth link takes the names of the first three leaves in turn, the others one of the
    // last leaf, where most of the damage lies: link 8 gives 2, link 9 gives 192 + 9 = 201. The
    // link number must not be negative.
    return link % 4 == 0 ? (link / 4) % (kNames - kLeafNames) : kNames - kLeafNames + link % kLeafNames;
}

// Objects are added strictly by number: 1 to 7 in the list, outline items 8 to 11, the font 12,
// leaves from 13, destinations from 17. The helpers above compute their references from these
// places, so nothing may be inserted without moving the constants.
std::string namedDestinationsPdf(NameDamage damage, int links, size_t padding) {
    const bool dictionary = damage == NameDamage::Dictionary || damage == NameDamage::DictionaryOpen;
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 7 0 R " +
            std::string(dictionary ? "/Dests 4 0 R >>" : "/Names << /Dests 4 0 R >> >>"),
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R"
        " /Resources << /Font << /F1 12 0 R >> >> /Annots [" +
            linkAnnotations(links, dictionary) + "] >>",
        namesRoot(damage),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        streamObject("BT /F1 24 Tf 72 760 Td (Named links) Tj ET"),
        "<< /Type /Outlines /First 8 0 R /Last 11 0 R /Count 4 >>",
    };
    // The first name of each of the first three leaves and the very last name, so the outline
    // reaches into every leaf.
    const int outlined[] = {0, 64, 128, 255};
    for (int i = 0; i < 4; ++i)
        objects.push_back(outlineItem(i, outlined[i], dictionary));
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < kNames / kLeafNames; ++i)
        objects.push_back(leaf(i, damage));
    for (int n = 0; n < kNames; ++n) {
        const bool open = (damage == NameDamage::ValuesOpen && n >= kNames - kLeafNames) ||
                          (damage == NameDamage::ValueOpen && n == kNames - 1);
        // The height tells the destinations apart: name 200 leads to 600, and the highest, 765, is
        // still within the page's 842 points.
        objects.push_back("[5 0 R /XYZ 0 " + std::to_string(3 * n) + " 0" + (open ? "" : "]"));
    }
    // Has to follow the destinations directly, as the last leaf refers to this array as object
    // 273.
    if (damage == NameDamage::LimitsLie)
        objects.push_back("[" + leafNames(kNames / kLeafNames - 1));
    std::string drawing;
    drawing.reserve(padding + 64);
    // Stops at the first whole piece that reaches the padding, so the stream may be slightly
    // longer than asked, within the 64 bytes reserved on top. A padding of 0 gives an empty
    // stream. No page refers to this object; it only adds bytes before the cross-reference table.
    for (int i = 0; drawing.size() < padding; ++i)
        drawing += "0 0 1 rg 72 " + std::to_string(i % 800) + " m 300 " +
                   std::to_string(i % 800) + " l S\n";
    objects.push_back(streamObject(drawing));
    return pdfOfObjects(objects);
}

} // namespace testsupport
