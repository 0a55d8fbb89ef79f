#pragma once
// A fresh folder under /tmp ("toyphone-test-..."), removed with everything
// in it when the object goes (at the end of a test, or of the process for
// a static one).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/toyphone-test-XXXXXX";
        if (::mkdtemp(pattern)) m_path = std::string(pattern) + "/";
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // With a trailing slash; empty when the folder could not be made.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
