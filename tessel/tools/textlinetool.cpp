// tessel_textline: writes the text-line XML of a PDF, for developers who want to look at what
// the layout analysis makes of a real document. Not shipped.
//
//   tessel_textline <document.pdf> <out.xml> [startPage endPage] [toUnicodeDir]
//
// Pages are 1-based; 0 0 (the default) is the whole document. Exit status 0 when the file was
// written, 1 otherwise.
#include "api/tesselexports.h"
#include "model/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: %s <document.pdf> <out.xml> [startPage endPage] "
                     "[toUnicodeDir]\n",
                     argv[0]);
        return 2;
    }
    const int start = argc >= 5 ? std::atoi(argv[3]) : 0;
    const int end = argc >= 5 ? std::atoi(argv[4]) : 0;
    const std::u16string toUnicodeDir = argc == 6 ? Utf8ToUtf16(argv[5]) : std::u16string();
    const int code = ZPDF2TextLineLocal(argv[1], argv[2], start, end,
                                        argc == 6 ? toUnicodeDir.c_str() : nullptr, 0);
    if (code != 0)
        std::fprintf(stderr, "%s: failed with %d\n", argv[1], code);
    return code == 0 ? 0 : 1;
}
