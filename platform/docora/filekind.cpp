/*
 * Sorts a file by its first bytes, then by its name. The fd overload does the deciding; the path
 * overload opens the file for it, and documentType turns the kind into a number.
 */
#include "filekind.h"

#include "filestream.h"
#include "mucontext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace docora {
namespace {

std::string lowerExtension(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

int makerType(const std::string& ext)
{
    if (ext == "zek")
        return 1;
    if (ext == "wem" || ext == "zq" || ext == "vri")
        return 2;
    return 0;
}

// PDF readers accept the signature anywhere in the first kilobyte.
bool hasPdfSignature(int fd)
{
    char head[1024];
    ssize_t n;
    do
        n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    // The whole signature must lie within the bytes read, so 1019 is its last possible start. An
    // empty file or a failed read leaves the loop unentered.
    for (ssize_t i = 0; i + 5 <= n; ++i)
        if (std::memcmp(head + i, "%PDF-", 5) == 0)
            return true;
    return false;
}

} // namespace

FileKind fileKind(const std::string& path)
{
    const OpenedFile file(path);
    return fileKind(path, file.fd());
}

FileKind fileKind(const std::string& path, int fd)
{
    // Tested first, because isRegularFile is false for -1 too and would turn Unreadable into
    // NotOpenable.
    if (fd < 0)
        return FileKind::Unreadable;
    if (!isRegularFile(fd))
        return FileKind::NotOpenable;
    bool pdf = hasPdfSignature(fd);
    std::string ext = lowerExtension(path);
    if (pdf)
        return makerType(ext) ? FileKind::MakerPdf : FileKind::Pdf;
    if (makerType(ext) || ext == "ofd" || ext == "ykt")
        return FileKind::NotOpenable;
    try {
        bool known = muCall([&](fz_context* c) { return fz_recognize_document(c, path.c_str()); });
        return known ? FileKind::OtherOpenable : FileKind::NotOpenable;
    } catch (...) {
        return FileKind::NotOpenable;
    }
}

int documentType(const std::string& path)
{
    switch (fileKind(path)) {
    case FileKind::Pdf: return 3;
    // MakerPdf implies a nonzero makerType, so this gives 1 or 2.
    case FileKind::MakerPdf: return makerType(lowerExtension(path));
    case FileKind::OtherOpenable: return 4;
    default: return 0;
    }
}

} // namespace docora
