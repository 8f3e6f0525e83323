// The open context of entry 6: the error slot of a failed 274 (code and UTF-8 text).
#pragma once

#include <string>

namespace docora {

struct OpenContext {
    int code = 0;
    std::string text;
};

} // namespace docora
