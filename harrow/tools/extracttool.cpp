// harrow_extract: writes what the bibliographic extractor reads from a text-line XML file (title,
// authors, abstract, keywords, references, catalogs, links), for developers comparing the
// extraction on real documents before and after a change. Not shipped.
//
//   harrow_extract <textlines.xml> <out.xml> [fieldBits]
//
// fieldBits as HarrowAuxReadingInfos2 takes them (default 127: every field). Exit status 0 when
// the file was written, 1 otherwise.
#include "harrow.h"
#include "markup.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <textlines.xml> <out.xml> [fieldBits]\n", argv[0]);
        return 2;
    }
    const int fields = argc == 4 ? std::atoi(argv[3]) : 127;
    CMarkup result;
    const int code = HarrowAuxReadingInfosFromFile(argv[1], &result, fields);
    if (code < 0 && code != -2)
        std::fprintf(stderr, "%s: extraction said %d\n", argv[1], code);
    if (!result.Save(argv[2])) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
