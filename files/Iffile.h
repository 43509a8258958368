// The file class of the file plug-ins: one object per file format, reading files into host
// windows (mode "r") or writing host windows to files (mode "w").
#pragma once

#include <string>

class VqPexaHost;
class TWinControl;

class VqIFFile {
public:
    explicit VqIFFile(const char* mode) : Mode(mode) {}
    virtual ~VqIFFile();
    VqIFFile(const VqIFFile&) = delete;
    VqIFFile& operator=(const VqIFFile&) = delete;

    const std::string& GetMode() const { return Mode; }

    // Asks for the class's parameters once per run; 1 stops the run. series: 1 for the
    // SeriesOfImages entry, 0 for the plain one.
    virtual int Prepare(VqPexaHost* host, int series, TWinControl* owner) = 0;
    virtual const char* GetName() = 0;
    // Extension without the point.
    virtual const char* GetExt() = 0;
    // Reads the file into the selected window, or writes the selected window (frame) to it.
    // Returns 1; failures are thrown as std::logic_error.
    virtual int Process(VqPexaHost* host, const char* fileName) = 0;

private:
    const std::string Mode;
};
