#pragma once

// The documents of every child a stream gives, in order.
#include "markup.h"
#include "markupstream.h"

#include <string>
#include <vector>

inline std::vector<std::string> readPages(MarkupStream& stream) {
    std::vector<std::string> pages;
    CMarkup page;
    while (stream.next(page))
        pages.push_back(page.GetDoc());
    return pages;
}
