// Scratch folder and whole-file helpers for the library tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vqtest {

// Owns one temporary folder per object: the constructor makes it and the destructor removes it
// with its contents, so a test's files go away even when the test leaves early.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vq_lib_test_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it is given the string's
        // own buffer.
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : tmpl;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        // A folder without owner write permission could not be emptied, so the rights are added
        // back first. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace vqtest
