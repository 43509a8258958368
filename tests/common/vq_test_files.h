// Scratch folder and whole-file helpers shared by the tests.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace vqtest {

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

// A fresh folder under the system temporary folder, removed with all it holds.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "vq_test")
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : tmpl;
    }
    ~ScratchDir()
    {
        // A test may have taken the write permission away; remove_all needs it back.
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Folder() const { return path_.string() + "/"; }
    const std::filesystem::path& Path() const { return path_; }

    // Writes bytes to the named file of the folder; returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = File(name);
        WriteBytes(file, bytes);
        return file;
    }

    // Names of the entries of the folder, sorted, each followed by ';'.
    std::string Listing() const
    {
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        std::string names;
        for (const auto& n : all)
            names += n + ";";
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace vqtest
