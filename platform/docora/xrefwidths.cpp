#include "xrefwidths.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace docora {
namespace {

constexpr size_t kTailBytes = 1024;     // where startxref is looked for, as MuPDF does
constexpr size_t kWindowBytes = 16384;  // read at a table's offset: its dictionary fits
constexpr int kMaxTables = 64;          // tables followed through /Prev and /XRefStm
constexpr long long kMaxFieldWidth = 8; // bytes per field; offsets fit in 64 bits

bool isDelimiter(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || std::strchr("[]<>()/{}%", c) != nullptr;
}

// The file is read by position through the descriptor the open holds (filestream.h), not
// through the C++ streams: a stream sets up the C++ library's whole locale machinery, some
// 400 KB of the shared library's code that an open otherwise never runs (and runnel's peak
// carries).

// Up to length bytes at offset; fewer where the file ends or cannot be read.
std::string readAt(int fd, uint64_t offset, size_t length)
{
    std::string bytes(length, '\0');
    size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, &bytes[got], length - got, off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

size_t skipSpace(const std::string& s, size_t at)
{
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    return at;
}

// The integer at `at` (after blanks, with a sign); false when there is none. Values beyond any
// offset or width saturate.
bool readInteger(const std::string& s, size_t& at, long long& value)
{
    at = skipSpace(s, at);
    bool negative = false;
    if (at < s.size() && (s[at] == '-' || s[at] == '+'))
        negative = s[at++] == '-';
    const size_t digits = at;
    long long v = 0;
    for (; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); ++at)
        if (v < 100000000000000LL)
            v = v * 10 + (s[at] - '0');
    if (at == digits)
        return false;
    value = negative ? -v : v;
    return true;
}

// Offset of the key `name` (as a whole name) within [from, to) of s, or npos.
size_t findKey(const std::string& s, const std::string& name, size_t from, size_t to)
{
    for (size_t at = s.find(name, from); at != std::string::npos && at < to;
         at = s.find(name, at + 1)) {
        const size_t after = at + name.size();
        if (after >= s.size() || isDelimiter(s[after]))
            return at;
    }
    return std::string::npos;
}

// The offset a key such as /Prev holds within [from, to), pushed onto `next`.
void follow(const std::string& s, const char* key, size_t from, size_t to,
            std::vector<uint64_t>& next)
{
    size_t at = findKey(s, key, from, to);
    long long value = 0;
    if (at != std::string::npos && readInteger(s, at += std::strlen(key), value) && value >= 0)
        next.push_back(uint64_t(value));
}

bool implausibleWidths(const std::string& s, size_t key)
{
    size_t at = skipSpace(s, key + 2);
    if (at >= s.size() || s[at] != '[')
        return false;
    ++at;
    long long width = 0;
    for (int field = 0; field < 3 && readInteger(s, at, width); ++field)
        if (width < 0 || width > kMaxFieldWidth)
            return true;
    return false;
}

} // namespace

std::vector<uint64_t> implausibleXrefWidths(int in)
{
    std::vector<uint64_t> keys;
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0 || info.st_size < 0)
        return keys;
    const uint64_t size = uint64_t(info.st_size);
    const uint64_t tailAt = size > kTailBytes ? size - kTailBytes : 0;
    const std::string tail = readAt(in, tailAt, size_t(size - tailAt));
    size_t start = tail.rfind("startxref");
    long long first = 0;
    if (start == std::string::npos || !readInteger(tail, start += 9, first) || first < 0)
        return keys;

    std::vector<uint64_t> pending{uint64_t(first)};
    std::set<uint64_t> seen;
    for (int tables = 0; !pending.empty() && tables < kMaxTables; ++tables) {
        const uint64_t offset = pending.back();
        pending.pop_back();
        if (offset >= size || !seen.insert(offset).second)
            continue;
        const std::string window = readAt(in, offset, kWindowBytes);
        const size_t begin = skipSpace(window, 0);
        if (window.compare(begin, 4, "xref") == 0) { // a classic table: its trailer leads on
            const size_t trailer = window.find("trailer", begin);
            if (trailer != std::string::npos) {
                follow(window, "/Prev", trailer, window.size(), pending);
                follow(window, "/XRefStm", trailer, window.size(), pending);
            }
            continue;
        }
        // A stream: "<num> <gen> obj << ... >> stream"
        const size_t obj = window.find("obj", begin);
        const size_t stream = window.find("stream", begin);
        if (obj == std::string::npos || obj > 32)
            continue;
        const size_t end = stream == std::string::npos ? window.size() : stream;
        const size_t w = findKey(window, "/W", obj, end);
        if (w != std::string::npos && implausibleWidths(window, w))
            keys.push_back(offset + w);
        follow(window, "/Prev", obj, end, pending);
    }
    return keys;
}

std::string readWithXrefWidthsHidden(int fd, const std::string& path,
                                     const std::vector<uint64_t>& keys)
{
    std::string bytes;
    char piece[65536];
    ssize_t got = 0;
    while ((got = ::pread(fd, piece, sizeof piece, off_t(bytes.size()))) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error("cannot read " + path);
        bytes.append(piece, size_t(got));
    }
    for (uint64_t key : keys)
        if (key + 1 < bytes.size() && bytes.compare(key, 2, "/W") == 0)
            bytes[key + 1] = 'w';
    return bytes;
}

} // namespace docora
