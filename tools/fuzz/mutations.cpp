#include "mutations.h"

#include "pdfedit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {
namespace {

// Offsets of every occurrence of text.
std::vector<size_t> occurrences(const std::string& s, const std::string& text)
{
    std::vector<size_t> found;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1))
        found.push_back(at);
    return found;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Replaces length bytes at `at`, keeping the cross-reference table right when the file has a
// classic one (so the change is read as written, not repaired away), else as it falls.
void replace(std::string& pdf, size_t at, size_t length, const std::string& with, Random& random)
{
    if (random.chance(75)) {
        try {
            pdf = testsupport::replaceAtKeepingXref(pdf, at, length, with);
            return;
        } catch (const std::exception&) { // no classic table, or one the damage has broken
        }
    }
    pdf.replace(at, length, with);
}

std::string flip(std::string& pdf, Random& random)
{
    if (pdf.empty())
        return "flip 0";
    const size_t n = 1 + random.below(16);
    for (size_t i = 0; i < n; ++i)
        pdf[random.below(pdf.size())] ^= char(1 + random.below(255));
    return "flip " + std::to_string(n);
}

std::string truncate(std::string& pdf, Random& random)
{
    const size_t keep = pdf.empty() ? 0 : random.below(pdf.size());
    pdf.resize(keep);
    return "truncate " + std::to_string(keep);
}

std::string damageXref(std::string& pdf, Random& random)
{
    const size_t table = pdf.rfind("\nxref");
    const size_t startxref = pdf.rfind("startxref");
    switch (random.below(4)) {
    case 0: { // one entry's offset points elsewhere
        if (table == std::string::npos)
            break;
        const std::vector<size_t> entries = occurrences(pdf.substr(table), " n");
        if (entries.empty())
            break;
        const size_t entry = table + entries[random.below(entries.size())];
        if (entry < 16 + table)
            break;
        const size_t digits = entry - 16;
        for (size_t i = 0; i < 10; ++i)
            pdf[digits + i] = char('0' + random.below(10));
        return "xref entry";
    }
    case 1: { // startxref points elsewhere
        if (startxref == std::string::npos)
            break;
        size_t begin = startxref + 9;
        while (begin < pdf.size() && !isDigit(pdf[begin]))
            ++begin;
        size_t end = begin;
        while (end < pdf.size() && isDigit(pdf[end]))
            ++end;
        const char* values[] = {"0", "1", "99999999999", "-5", "4294967296"};
        pdf.replace(begin, end - begin, values[random.below(5)]);
        return "xref start";
    }
    case 2: // the table is gone: MuPDF has to rebuild it
        if (table != std::string::npos && startxref != std::string::npos && startxref > table) {
            pdf.erase(table, startxref - table);
            return "xref removed";
        }
        break;
    default: { // objects lose their ends
        const std::vector<size_t> ends = occurrences(pdf, random.chance(50) ? "endobj" : "endstream");
        if (ends.empty())
            break;
        pdf.erase(ends[random.below(ends.size())], 6);
        return "object end removed";
    }
    }
    return flip(pdf, random);
}

// The keys whose numbers size allocations or loops.
const char* const kSizeKeys[] = {"/Count", "/Length", "/W", "/Width", "/Height", "/Size",
                                 "/N", "/First", "/BitsPerComponent", "/Columns", "/Colors",
                                 "/Predictor", "/Rotate", "/Index", "/MediaBox", "/Prev",
                                 "/Length1", "/K", "/Rows"};
const char* const kHugeValues[] = {"2147483647", "2147483648", "4294967295", "100000000",
                                   "-1", "0", "-2147483648", "99999999999999999999", "1e38",
                                   "65536"};

std::string hugeNumber(std::string& pdf, Random& random)
{
    const std::string key = kSizeKeys[random.below(sizeof kSizeKeys / sizeof kSizeKeys[0])];
    std::vector<size_t> found;
    for (size_t at : occurrences(pdf, key)) {
        const char next = at + key.size() < pdf.size() ? pdf[at + key.size()] : '\0';
        if (!std::isalpha(static_cast<unsigned char>(next))) // "/Width", not "/WidthX"
            found.push_back(at);
    }
    if (found.empty())
        return flip(pdf, random);
    const size_t at = found[random.below(found.size())] + key.size();
    size_t begin = at;
    while (begin < pdf.size() && (pdf[begin] == ' ' || pdf[begin] == '\n'))
        ++begin;
    size_t end = begin;
    const std::string value = kHugeValues[random.below(sizeof kHugeValues / sizeof kHugeValues[0])];
    if (begin < pdf.size() && pdf[begin] == '[') { // an array: one of its numbers
        end = pdf.find(']', begin);
        if (end == std::string::npos)
            return flip(pdf, random);
        std::vector<size_t> numbers;
        for (size_t i = begin + 1; i < end; ++i)
            if (isDigit(pdf[i]) && !isDigit(pdf[i - 1]) && pdf[i - 1] != '.')
                numbers.push_back(i);
        if (numbers.empty())
            return flip(pdf, random);
        begin = numbers[random.below(numbers.size())];
        end = begin;
    }
    while (end < pdf.size() && (isDigit(pdf[end]) || pdf[end] == '-' || pdf[end] == '.'))
        ++end;
    if (end == begin)
        return flip(pdf, random);
    replace(pdf, begin, end - begin, value, random);
    return "number " + key + "=" + value;
}

// The number of the object whose text holds offset `at` ("12 0 obj ..."), or -1.
long long objectAround(const std::string& pdf, size_t at)
{
    const size_t obj = at == std::string::npos ? at : pdf.rfind(" 0 obj", at);
    if (obj == std::string::npos)
        return -1;
    size_t begin = obj;
    while (begin > 0 && isDigit(pdf[begin - 1]))
        --begin;
    if (begin == obj || obj - begin > 9)
        return -1;
    return std::stoll(pdf.substr(begin, obj - begin));
}

// The first /Type/Pages object's number, or -1.
long long pageTreeRoot(const std::string& pdf)
{
    return objectAround(pdf, pdf.find("/Type/Pages"));
}

std::string nesting(std::string& pdf, Random& random)
{
    const std::vector<size_t> dicts = occurrences(pdf, "<<");
    const long long root = pageTreeRoot(pdf);
    switch (random.below(4)) {
    case 0:
    case 1: { // deep arrays or dictionaries inside an object
        if (dicts.empty())
            break;
        const size_t depth = size_t(1) << (4 + random.below(14)); // 16 .. 128 Ki levels
        const bool arrays = random.chance(50);
        std::string deep = "/Deep ";
        for (size_t i = 0; i < depth; ++i)
            deep += arrays ? "[" : "<</A ";
        for (size_t i = 0; i < depth; ++i)
            deep += arrays ? "]" : ">>";
        replace(pdf, dicts[random.below(dicts.size())] + 2, 0, deep, random);
        return std::string("nesting ") + (arrays ? "arrays " : "dicts ") + std::to_string(depth);
    }
    case 2: { // the page tree holds itself
        const size_t kids = pdf.find("/Kids[");
        if (kids == std::string::npos || root < 0)
            break;
        replace(pdf, kids + 6, 0, std::to_string(root) + " 0 R ", random);
        return "page tree cycle";
    }
    default: { // a page claims to be a node whose kids lead back to the root
        std::vector<size_t> pages;
        for (size_t at : occurrences(pdf, "/Type/Page"))
            if (at + 10 < pdf.size() && pdf[at + 10] != 's')
                pages.push_back(at);
        if (pages.empty() || root < 0)
            break;
        replace(pdf, pages[random.below(pages.size())], 10,
                "/Type/Pages/Count 1000000/Kids[" + std::to_string(root) + " 0 R]", random);
        return "page as node";
    }
    }
    return flip(pdf, random);
}

// The page tree's root claims far more pages than it holds, in a document with an outline:
// MuPDF's outline loader once sized a table by that claim.
std::string lyingCountWithOutline(std::string& pdf, Random& random)
{
    if (pdf.find("/Outlines") == std::string::npos)
        return hugeNumber(pdf, random);
    const long long counts[] = {100000000LL, 1000000000LL, 2147483647LL};
    const long long count = counts[random.below(3)];
    try {
        pdf = testsupport::withPageCount(pdf, count);
    } catch (const std::exception&) { // no classic table: the changed count goes to the repair
        const size_t pages = pdf.find("/Type/Pages");
        const size_t key = pages == std::string::npos ? pages : pdf.find("/Count", pages);
        if (key == std::string::npos)
            return flip(pdf, random);
        size_t begin = key + 6;
        while (begin < pdf.size() && pdf[begin] == ' ')
            ++begin;
        size_t end = begin;
        while (end < pdf.size() && isDigit(pdf[end]))
            ++end;
        pdf.replace(begin, end - begin, std::to_string(count));
    }
    return "outline with pages /Count " + std::to_string(count);
}

// The number after key inside [from, to): its offset and length, or npos.
std::pair<size_t, size_t> numberAfter(const std::string& pdf, const std::string& key, size_t from,
                                      size_t to)
{
    const size_t at = pdf.find(key, from);
    if (at == std::string::npos || at >= to)
        return {std::string::npos, 0};
    size_t begin = at + key.size();
    while (begin < to && pdf[begin] == ' ')
        ++begin;
    size_t end = begin;
    while (end < to && isDigit(pdf[end]))
        ++end;
    if (end == begin)
        return {std::string::npos, 0};
    return {begin, end - begin};
}

// A picture claims a size its few bytes cannot back: 65536 x 65536 pixels once took gigabytes,
// and so did a strip of 65536 x 3508 (one side an A4 scan's at 300 dpi) within the budget that
// refuses the former, and an Indexed picture at the bound of what is saved (16384 x 16384),
// which the engine's library decodes whole.
std::string hugeImage(std::string& pdf, Random& random)
{
    const std::vector<size_t> images = occurrences(pdf, "/Subtype/Image");
    if (images.empty())
        return hugeNumber(pdf, random);
    const size_t at = images[random.below(images.size())];
    const size_t dictStart = pdf.rfind("<<", at);
    const size_t dictEnd = pdf.find(">>", at);
    if (dictStart == std::string::npos || dictEnd == std::string::npos)
        return flip(pdf, random);
    const char* sizes[] = {"65536", "16385", "46341", "100000", "30000", "3508"};
    constexpr unsigned kSizes = sizeof sizes / sizeof sizes[0];
    const char* const bound[][2] = {{"16384", "16384"}, {"16385", "16384"}, {"16384", "8193"}};
    const bool atBound = random.chance(40); // at the bound and just past it
    const size_t pair = random.below(sizeof bound / sizeof bound[0]);
    const std::string width = atBound ? bound[pair][0] : sizes[random.below(kSizes)];
    const std::string height = atBound ? bound[pair][1] : sizes[random.below(kSizes)];
    // The later number first, so the earlier one's offset stays.
    auto w = numberAfter(pdf, "/Width", dictStart, dictEnd);
    auto h = numberAfter(pdf, "/Height", dictStart, dictEnd);
    if (w.first == std::string::npos || h.first == std::string::npos)
        return flip(pdf, random);
    const bool widthFirst = w.first < h.first;
    const auto& later = widthFirst ? h : w;
    const auto& earlier = widthFirst ? w : h;
    replace(pdf, later.first, later.second, widthFirst ? height : width, random);
    replace(pdf, earlier.first, earlier.second, widthFirst ? width : height, random);
    return "image " + width + " x " + height;
}

// A stream of plain page content: where its /Length's digits and its data start.
struct PlainStream {
    size_t length, lengthDigits, data;
};

// The streams of the file that hold plain page content (no filter, type or subtype).
std::vector<PlainStream> plainContentStreams(const std::string& pdf)
{
    std::vector<PlainStream> plain;
    for (size_t at : occurrences(pdf, ">>\nstream\n")) {
        const size_t dictStart = pdf.rfind("<<", at);
        if (dictStart == std::string::npos)
            continue;
        const std::string dict = pdf.substr(dictStart, at - dictStart);
        if (dict.find("/Filter") != std::string::npos || dict.find("/Subtype") != std::string::npos ||
            dict.find("/Type") != std::string::npos)
            continue; // only plain page content
        const auto length = numberAfter(pdf, "/Length", dictStart, at);
        if (length.first == std::string::npos || pdf.compare(length.first + length.second, 2, " 0") == 0)
            continue;
        plain.push_back({length.first, length.second, at + 10});
    }
    return plain;
}

// Inserts text at the start of the data of plain content stream s, whose data is oldLength
// bytes, and sets its /Length to match.
void prependContent(std::string& pdf, const PlainStream& s, size_t oldLength,
                    const std::string& text, Random& random)
{
    replace(pdf, s.data, 0, text, random);
    replace(pdf, s.length, s.lengthDigits, std::to_string(oldLength + text.size()), random);
}

// A page's content opens graphics states (or marked-content sequences) very deep, closed again
// or left open: a million levels of q once cost every pass over the page 600 MB.
std::string deepContent(std::string& pdf, Random& random)
{
    const std::vector<PlainStream> plain = plainContentStreams(pdf);
    if (plain.empty())
        return hugeNumber(pdf, random);
    const PlainStream s = plain[random.below(plain.size())];
    const size_t oldLength = std::stoull(pdf.substr(s.length, s.lengthDigits));
    if (s.data + oldLength > pdf.size())
        return flip(pdf, random);
    const size_t depth = size_t(1) << (8 + random.below(13)); // 256 .. 1 Mi levels
    const bool states = random.chance(75);
    const bool closed = random.chance(50);
    std::string open, close;
    for (size_t i = 0; i < depth; ++i) {
        open += states ? "q " : "/P <<>> BDC ";
        if (closed)
            close += states ? "Q " : "EMC ";
    }
    // From the back, so each change leaves the earlier offsets as they are.
    replace(pdf, s.data + oldLength, 0, close, random);
    prependContent(pdf, s, oldLength + close.size(), open, random);
    return std::string("content nesting ") + (states ? "q " : "BDC ") + std::to_string(depth) +
           (closed ? "" : " open");
}

// One picture, form or shading drawn hundreds to tens of thousands of times over a page, in
// squares too small for the layout or large enough for it: a place of an object in plain page
// content ("/Im1 Do", "/Fm1 Do", "/Sh1 sh": a shading clipped to the square) is drawn again and
// again, a little further on each time. Such a page once made mode 2 save a file for every
// place, and the layout weigh every pair of places (of a picture, or of the rules a form of a
// plot draws); each place of a shading was painted and kept.
std::string placedManyTimes(std::string& pdf, Random& random)
{
    std::vector<std::pair<PlainStream, size_t>> places; // a stream and the offset of a " Do"
    for (const PlainStream& s : plainContentStreams(pdf)) {
        const size_t oldLength = std::stoull(pdf.substr(s.length, s.lengthDigits));
        if (s.data + oldLength > pdf.size())
            continue;
        for (const char* op : {" Do", " sh"})
            for (size_t at : occurrences(pdf.substr(s.data, oldLength), op))
                places.push_back({s, s.data + at});
    }
    if (places.empty())
        return hugeImage(pdf, random);
    const auto& [s, doAt] = places[random.below(places.size())];
    const size_t nameAt = pdf.rfind('/', doAt);
    if (nameAt == std::string::npos || nameAt < s.data || doAt - nameAt > 64)
        return flip(pdf, random);
    const std::string name = pdf.substr(nameAt, doAt - nameAt);
    const bool shading = pdf.compare(doAt, 3, " sh") == 0;
    const size_t counts[] = {300, 3000, 30000};
    const size_t count = counts[random.below(3)];
    const int side = random.chance(50) ? 2 : 60;
    std::string drawn;
    char place[160];
    for (size_t i = 0; i < count; ++i) {
        const double x = 10 + 2.1 * double(i % 250), y = 20 + 3.8 * double(i / 250 % 200);
        if (shading)
            std::snprintf(place, sizeof place, "q 1 0 0 1 %.1f %.1f cm 0 0 %d %d re W n %s sh Q\n",
                          x, y, side, side, name.c_str());
        else
            std::snprintf(place, sizeof place, "q %d 0 0 %d %.1f %.1f cm %s Do Q\n", side, side, x,
                          y, name.c_str());
        drawn += place;
    }
    prependContent(pdf, s, std::stoull(pdf.substr(s.length, s.lengthDigits)), drawn, random);
    return name + " placed " + std::to_string(count) + " times at " + std::to_string(side);
}

// Damage on the way to named destinations: a name tree node whose kids lead back to the tree's
// root (or to itself), one of a node's arrays left open, or a destination array left open. An
// object left open reads to the file's end, and MuPDF once read it again for every link.
std::string nameTree(std::string& pdf, Random& random)
{
    const std::vector<size_t> nodes = occurrences(pdf, "/Limits"); // nodes below the root
    // Without a tree (a /Dests dictionary) only a destination is left open.
    const size_t node = nodes.empty() ? 0 : nodes[random.below(nodes.size())];
    switch (nodes.empty() ? 2 : random.below(3)) {
    case 0: {
        const auto root = numberAfter(pdf, "/Dests", 0, pdf.size());
        const std::string target = root.first == std::string::npos
                                       ? std::to_string(objectAround(pdf, node))
                                       : pdf.substr(root.first, root.second);
        const size_t open = pdf.rfind("<<", node);
        if (open == std::string::npos || target == "-1")
            break;
        replace(pdf, open + 2, 0, " /Kids [" + target + " 0 R]", random);
        return "name tree kids loop";
    }
    case 1: {
        // The node's /Limits, or the array after them (its /Names or /Kids).
        const size_t limits = pdf.find('[', node);
        const size_t array = limits == std::string::npos || random.chance(50)
                                 ? limits
                                 : pdf.find('[', limits + 1);
        const size_t close = array == std::string::npos ? array : pdf.find(']', array);
        if (close == std::string::npos)
            break;
        replace(pdf, close, 1, " ", random);
        return "name tree array open";
    }
    default: {
        const std::vector<size_t> views = occurrences(pdf, "/XYZ");
        const size_t close = views.empty() ? std::string::npos
                                           : pdf.find(']', views[random.below(views.size())]);
        if (close == std::string::npos)
            break;
        replace(pdf, close, 1, " ", random);
        return "destination open";
    }
    }
    return flip(pdf, random);
}

std::string splice(std::string& pdf, Random& random)
{
    if (pdf.size() < 2)
        return flip(pdf, random);
    const size_t from = random.below(pdf.size());
    const size_t length = std::min(pdf.size() - from, 1 + random.below(512));
    const std::string piece = pdf.substr(from, length);
    const size_t to = random.below(pdf.size());
    if (random.chance(50))
        pdf.insert(to, piece);
    else
        pdf.replace(to, std::min(length, pdf.size() - to), piece);
    return "splice " + std::to_string(length);
}

} // namespace

std::string mutate(std::string& pdf, Random& random)
{
    using Mutation = std::string (*)(std::string&, Random&);
    // Weighted: the structured damage finds more than blind flips.
    static const Mutation kinds[] = {flip,       flip,       truncate, damageXref,
                                     hugeNumber, hugeNumber, hugeNumber, nesting,
                                     splice,     lyingCountWithOutline, hugeImage, deepContent,
                                     nameTree,   placedManyTimes};
    const size_t count = 1 + random.below(3);
    std::string names;
    for (size_t i = 0; i < count; ++i) {
        if (!names.empty())
            names += " + ";
        names += kinds[random.below(sizeof kinds / sizeof kinds[0])](pdf, random);
    }
    return names;
}

} // namespace fuzz
