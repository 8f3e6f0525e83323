#include "trace.h"

#include "utf.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace docora {
namespace {

std::mutex g_traceMutex;

// Read on every call (cheap next to any entry's work) so recording can be switched per test.
const char* tracePath()
{
    const char* p = std::getenv("DOCORA_TRACE");
    return (p && *p) ? p : nullptr;
}

std::string hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

std::string quoted(const std::string& utf8)
{
    std::string s = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\')
            s += '\\';
        if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else
            s += c;
    }
    return s + '"';
}

// The trace names the user's documents and its path may lie in a shared folder: a link in its
// place is not followed, a new trace is the owner's only, and a file or FIFO that another user
// made there is not used. A FIFO is opened without waiting: one without a reader is skipped
// rather than holding the program up. -1 when there is nowhere to write.
int openTrace(const char* path) {
    if (path == nullptr)
        return -1;
    const int fd =
        ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                      (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
    if (!ours) {
        ::close(fd);
        return -1;
    }
    // Written in full once open, as a regular file is.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

bool Trace::enabled() { return tracePath() != nullptr; }

Trace::Trace(int entry) : m_on(enabled())
{
    if (m_on)
        m_line = std::to_string(entry);
}

Trace::~Trace()
{
    if (m_on && !m_done)
        finish("void", nullptr, 0);
}

Trace& Trace::num(long long value)
{
    if (m_on)
        m_line += ' ' + std::to_string(value);
    return *this;
}

Trace& Trace::real(double value)
{
    if (m_on) {
        char text[64];
        std::snprintf(text, sizeof text, " %g", value);
        m_line += text;
    }
    return *this;
}

Trace& Trace::ptr(const void* value)
{
    if (m_on)
        m_line += ' ' + describe(value);
    return *this;
}

Trace& Trace::str(const char* utf8)
{
    if (m_on)
        m_line += ' ' + (utf8 ? quoted(utf8) : std::string("null"));
    return *this;
}

Trace& Trace::str16(const char16_t* text)
{
    if (m_on)
        m_line += ' ' + (text ? quoted(utf16ToUtf8(text)) : std::string("null"));
    return *this;
}

Trace& Trace::bytes(const void* record, size_t size)
{
    if (m_on)
        m_line += ' ' + (record ? '{' + hex(record, size) + '}' : std::string("null"));
    return *this;
}

std::string Trace::describe(const void* v)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(uintptr_t(v)));
    return text;
}

void Trace::finish(const std::string& result, const void* out, size_t outSize)
{
    m_done = true;
    try {
        std::string line = m_line + " -> " + result;
        if (out)
            line += " out={" + hex(out, outSize) + '}';
        line += '\n';
        std::lock_guard<std::mutex> lock(g_traceMutex);
        const int fd = openTrace(tracePath());
        if (fd >= 0) {
            for (size_t done = 0; done < line.size();) {
                const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
                if (n <= 0)
                    break;
                done += size_t(n);
            }
            ::close(fd);
        }
    } catch (...) {
        // Recording is best effort; a full disk must not fail the entry.
    }
}

} // namespace docora
