#include "model/codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const char* const kUtf16 = "UTF-16LE";
#else
const char* const kUtf16 = "UTF-16BE";
#endif
// glibc's CP936 is Windows' code page 936 (GBK with the euro sign at 0x80).
const char* const kGbk = "CP936";

// One iconv descriptor, owned for the life of a thread. A descriptor that failed to open
// converts nothing; the callers then substitute every unit.
class IconvDescriptor {
public:
    IconvDescriptor(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvDescriptor() {
        if (Valid())
            iconv_close(m_cd);
    }
    IconvDescriptor(const IconvDescriptor&) = delete;
    IconvDescriptor& operator=(const IconvDescriptor&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts [in, in + size) and appends to out; returns the number of input bytes consumed
    // before the first sequence the target cannot take (size when everything converted).
    size_t Convert(const char* in, size_t size, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        char* src = const_cast<char*>(in);
        size_t left = size;
        // Both directions at most double the byte count (one GBK byte -> one UTF-16 unit, one
        // UTF-16 unit -> at most two GBK bytes); E2BIG below grows the buffer anyway.
        std::vector<char> buf(size * 2 + 8);
        while (left > 0) {
            char* dst = buf.data();
            size_t room = buf.size();
            size_t rc = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buf.data(), buf.size() - room);
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno != E2BIG)
                break; // EILSEQ or EINVAL: the caller substitutes and resumes
        }
        return size - left;
    }

private:
    iconv_t m_cd;
};

IconvDescriptor& GbkToUtf16Descriptor() {
    thread_local IconvDescriptor cd(kUtf16, kGbk);
    return cd;
}

IconvDescriptor& Utf16ToGbkDescriptor() {
    thread_local IconvDescriptor cd(kGbk, kUtf16);
    return cd;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed
// (overlong forms, surrogates and values above U+10FFFF included).
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// ASCII reads the same in GBK and UTF-16. Text that is all ASCII (most paths and names) skips
// iconv, whose first use loads glibc's conversion modules, two shared objects, into the process.
// (A negative char converts to a value far above 0x7F.)
template <typename Text>
bool IsAscii(const Text& text) {
    for (const auto unit : text)
        if (static_cast<char32_t>(unit) >= 0x80)
            return false;
    return true;
}

} // namespace

std::u16string GbkToUtf16(const std::string& gbk) {
    const std::string in = gbk.substr(0, std::strlen(gbk.c_str()));
    if (IsAscii(in))
        return std::u16string(in.begin(), in.end());
    std::u16string result;
    IconvDescriptor& cd = GbkToUtf16Descriptor();
    size_t pos = 0;
    while (pos < in.size()) {
        std::string bytes;
        if (cd.Valid())
            pos += cd.Convert(in.data() + pos, in.size() - pos, bytes);
        result.append(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
        if (pos < in.size()) { // a byte that starts no GBK character
            result += u'\uFFFD';
            ++pos;
        }
    }
    return result;
}

std::string Utf16ToGbk(const std::u16string& text) {
    const std::u16string in = text.substr(0, text.find(u'\0'));
    if (IsAscii(in))
        return std::string(in.begin(), in.end());
    std::string result;
    IconvDescriptor& cd = Utf16ToGbkDescriptor();
    size_t pos = 0; // in UTF-16 units
    while (pos < in.size()) {
        if (cd.Valid()) {
            const char* start = reinterpret_cast<const char*>(in.data() + pos);
            pos += cd.Convert(start, (in.size() - pos) * 2, result) / 2;
        }
        if (pos < in.size()) { // not in GBK: one '?' per character, pairs included
            result += '?';
            const bool pair = IsHighSurrogate(in[pos]) && pos + 1 < in.size() &&
                              IsLowSurrogate(in[pos + 1]);
            pos += pair ? 2 : 1;
        }
    }
    return result;
}

char* EncodeUtf8(char* out, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp < 0x80) {
            *out++ = char(cp);
            continue;
        }
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *out++ = char(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *out++ = char(0xE0 | (cp >> 12));
            *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        } else { // two units give these four bytes
            *out++ = char(0xF0 | (cp >> 18));
            *out++ = char(0x80 | ((cp >> 12) & 0x3F));
            *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (cp & 0x3F)); // the last byte of every sequence
    }
    return out;
}

void AppendUtf16AsUtf8(std::string& out, std::u16string_view text) {
    const size_t at = out.size();
    out.resize(at + 3 * text.size());
    out.resize(size_t(EncodeUtf8(&out[at], text) - out.data()));
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    AppendUtf16AsUtf8(out, text);
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            out += u'\uFFFD';
            ++i;
        } else {
            AppendUtf16(out, cp);
            i += len;
        }
    }
    return out;
}
