/*
 * Converts note text between UTF-16 and its protected form through the engine, and between the
 * string types used around it. Both decoding functions share decodeWith and differ only in the
 * password step. Engine calls come in pairs, the first with a null buffer to learn the length, the
 * second to fill it. A failure gives an empty string, which callers cannot tell from empty text.
 */
#include "annotations/xml/notetextcodec.h"

#include "docora.h"

#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

std::u16string decodeWith(const std::string& text, const std::string* password)
{
    int length = 0;
    if (docora_97(text.c_str(), nullptr, &length) < 0 || length < 0)
        return std::u16string();
    char* buffer = static_cast<char*>(std::malloc(size_t(length) + 2));
    if (!buffer)
        return std::u16string();
    std::u16string result;
    if (docora_97(text.c_str(), buffer, &length) >= 0) {
        // The two extra bytes end the text with a zero unit and also complete an odd length: with
        // 5 bytes, the third unit is byte 4 and a zero.
        buffer[length] = 0;
        buffer[length + 1] = 0;
        // Deciphering works in place and must precede the loop, which looks for the NUL in the
        // clear text.
        if (password)
            docora_100(buffer, password->c_str(), length);
        // The bytes are UTF-16LE; read up to the first NUL unit.
        for (int i = 0; i + 1 < length + 2; i += 2) {
            // Without the unsigned casts a byte of 0x80 or more could be sign-extended and spoil
            // the other half of the unit.
            const char16_t unit = char16_t(static_cast<unsigned char>(buffer[i]) |
                                           (static_cast<unsigned char>(buffer[i + 1]) << 8));
            if (unit == 0)
                break;
            result += unit;
        }
    }
    std::free(buffer);
    return result;
}

} // namespace

std::string encodeNoteText(const std::u16string& text)
{
    if (text.empty())
        return std::string();
    // The engine takes a count of bytes, not of 16-bit units.
    const int bytes = int(text.size() * 2);
    int length = 0;
    if (docora_96(text.data(), bytes, nullptr, &length) < 0 || length < 0)
        return std::string();
    char* buffer = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (!buffer)
        return std::string();
    std::string result;
    if (docora_96(text.data(), bytes, buffer, &length) >= 0)
        result.assign(buffer, size_t(length));
    std::free(buffer);
    return result;
}

std::u16string decodeNoteText(const std::string& text)
{
    return decodeWith(text, nullptr);
}

std::u16string decipherNoteText(const std::string& text, const std::string& password)
{
    return decodeWith(text, &password);
}

std::string wideToUtf8(const std::u16string& text)
{
    const QByteArray utf8 = qStringFromWide(text).toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

std::u16string utf8ToWide(const std::string& text)
{
    return wideFromQString(QString::fromUtf8(text.data(), int(text.size())));
}

std::string wstringToUtf8(const std::u16string& text)
{
    // Without a NUL, find gives npos and substr takes the whole text.
    return wideToUtf8(text.substr(0, text.find(char16_t(0))));
}

std::u16string utf8ToWstring(const std::string& text)
{
    return utf8ToWide(text);
}

QString qStringFromWide(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), int(text.size()));
}

std::u16string wideFromQString(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}
