// Scratch folder and small file helpers for the file plug-in tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

namespace filestest {

// Gives a test a folder of its own and reads or writes whole files as byte strings. The folder
// lives as long as its ScratchDir object, which makes it on construction and removes it on
// destruction. ReadBytes and WriteBytes know nothing of the folder and take full paths, such as
// File returns.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vq_files_test_XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so it needs the writable buffer of tmpl.
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : tmpl;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Folder() const { return path_.string() + "/"; }
    const std::filesystem::path& Path() const { return path_; }

    // Names of the entries of the folder, sorted.
    std::string Listing() const
    {
        std::string names;
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        for (const auto& n : all)
            names += n + ";";
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace filestest
