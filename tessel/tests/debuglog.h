// tessel's log at debug level into a private file for the object's lifetime, for tests that
// check what the library traces there; afterwards the logger is back at its state at load.
#pragma once

#include "api/logger.h"
#include "tempfolder.h"

#include <fstream>
#include <sstream>
#include <string>

namespace testlog {

class DebugLog {
public:
    DebugLog() { LogInit(path().c_str(), 3, false); }
    ~DebugLog() { LogInit("", 1, false); }
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    std::string text() const {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    std::string path() const { return m_folder / "tessel.log"; }
    testsupport::TempFolder m_folder{"tessel-log-"};
};

} // namespace testlog
