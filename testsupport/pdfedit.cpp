#include "pdfedit.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {
namespace {

size_t skipSpace(const std::string& s, size_t at) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    return at;
}

// The decimal number at `at` (after blanks); `at` ends behind it.
long long readNumber(const std::string& s, size_t& at) {
    at = skipSpace(s, at);
    const size_t begin = at;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
        ++at;
    if (at == begin)
        throw std::runtime_error("pdfedit: number expected at " + std::to_string(begin));
    return std::stoll(s.substr(begin, at - begin));
}

// Adds delta to every in-use entry of the classic table at `xref` that points behind `changed`.
void moveTableEntries(std::string& pdf, size_t xref, size_t changed, long long delta) {
    if (pdf.compare(xref, 4, "xref") != 0)
        throw std::runtime_error("pdfedit: no classic cross-reference table");
    size_t at = xref + 4;
    while (skipSpace(pdf, at) < pdf.size() &&
           std::isdigit(static_cast<unsigned char>(pdf[skipSpace(pdf, at)]))) {
        readNumber(pdf, at); // first object number of the section
        const long long count = readNumber(pdf, at);
        at = skipSpace(pdf, at);
        for (long long i = 0; i < count; ++i, at += 20) {
            if (at + 18 > pdf.size())
                throw std::runtime_error("pdfedit: cross-reference table cut short");
            const long long offset = std::stoll(pdf.substr(at, 10));
            if (pdf[at + 17] == 'n' && offset > static_cast<long long>(changed)) {
                char moved[11];
                std::snprintf(moved, sizeof moved, "%010lld", offset + delta);
                pdf.replace(at, 10, moved);
            }
        }
    }
}

// Replaces length bytes at `changed` with `to`, keeping the table right.
std::string replaceAt(const std::string& pdf, size_t changed, size_t length, const std::string& to) {
    const long long delta = static_cast<long long>(to.size()) - static_cast<long long>(length);
    std::string out = pdf;
    out.replace(changed, length, to);

    const size_t startxref = out.rfind("startxref");
    if (startxref == std::string::npos)
        throw std::runtime_error("pdfedit: no startxref");
    size_t numberEnd = startxref + 9;
    long long xref = readNumber(out, numberEnd);
    if (xref > static_cast<long long>(changed)) {
        xref += delta;
        const size_t numberBegin = skipSpace(out, startxref + 9);
        out.replace(numberBegin, numberEnd - numberBegin, std::to_string(xref));
    }
    moveTableEntries(out, size_t(xref), changed, delta);
    return out;
}

} // namespace

std::string replaceKeepingXref(const std::string& pdf, const std::string& from,
                               const std::string& to) {
    const size_t changed = pdf.find(from);
    if (changed == std::string::npos)
        throw std::runtime_error("pdfedit: text not found: " + from);
    return replaceAt(pdf, changed, from.size(), to);
}

std::string withPageCount(const std::string& pdf, long long count) {
    const size_t pages = pdf.find("/Type/Pages");
    const size_t end = pdf.find("endobj", pages);
    const size_t key = pdf.find("/Count", pages);
    if (pages == std::string::npos || key == std::string::npos || key > end)
        throw std::runtime_error("pdfedit: no page tree root with /Count");
    size_t numberEnd = key + 6;
    readNumber(pdf, numberEnd);
    return replaceAt(pdf, key, numberEnd - key, "/Count " + std::to_string(count));
}

void copyWithPageCount(const std::string& source, const std::string& target, long long count) {
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in)
        throw std::runtime_error("pdfedit: cannot read " + source);
    std::ofstream out(target, std::ios::binary);
    out << withPageCount(bytes, count);
    if (!out.flush())
        throw std::runtime_error("pdfedit: cannot write " + target);
}

} // namespace testsupport
