// A fresh folder under the temporary directory for one test, named after prefix and removed
// with everything in it when the object goes. Plain C++, no Qt.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class TempFolder {
public:
    // In parent when given, else in the temporary folder.
    explicit TempFolder(const std::string& prefix, const std::string& parent = std::string()) {
        std::string pattern = ((parent.empty() ? std::filesystem::temp_directory_path()
                                               : std::filesystem::path(parent)) /
                               (prefix + "XXXXXX"))
                                  .string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace testsupport
