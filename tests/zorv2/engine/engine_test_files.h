// Temporary folders and small XML files for the engine tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "vq_lib/vq_lib_xml.h"

class EngineTestDir {
public:
    EngineTestDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vq_engine_test_XXXXXX").string();
        // mkdtemp creates the folder and writes its unique name over the X's in place, so the
        // string must be writable and path_ can be set only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~EngineTestDir()
    {
        // With an error code, remove_all reports a failed deletion without throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // A container file: the XML header followed by body.
    std::string Write(const std::string& name, const std::string& body) const
    {
        // The stream is destroyed on return, so the text is in the file before the caller uses the
        // path.
        std::ofstream out(File(name), std::ios::binary);
        out << GetXmlHeader() << body;
        return File(name);
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};
