// runnel started as the reader starts it, for the benchmarks that run it as a whole process.
#pragma once

#include <QByteArray>

#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// The command of one runnel run in mode: the document's and the result's paths as Base64 of
// their UTF-8 bytes, and the folder of character maps.
inline std::vector<std::string> RunnelCommand(const std::string& program, const std::string& pdf,
                                              const std::string& result, int mode,
                                              const std::string& toUnicode) {
    const auto base64 = [](const std::string& text) {
        return QByteArray::fromStdString(text).toBase64().toStdString();
    };
    return {program, base64(pdf), base64(result), std::to_string(mode), toUnicode};
}

// The earlier runnel RUNNEL_BENCH_BEFORE names (an earlier build) to measure beside this one, or
// null.
inline const char* EarlierRunnelProgram() {
    const char* before = std::getenv("RUNNEL_BENCH_BEFORE");
    return before != nullptr && before[0] != '\0' ? before : nullptr;
}

} // namespace bench
