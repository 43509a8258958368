// The entry object of the file plug-ins: several menu entries over a list of file classes.
// Every file class gives a plain entry (category "File") and a SeriesOfImages entry; Run turns
// an entry into a single read, a single write, a series export or a series import. Both
// plug-ins are this one frame with their own file class and progress form.
#pragma once

#include "files/Iffile.h"
#include "vq_lib/vq_lib_pexa.h"

#include <cstdint>
#include <string>
#include <vector>

class TFMFileProgressDlg;
class TWinControl;

// What one file plug-in puts into the frame.
struct VqFilePluginParams {
    // Creates the plug-in's file class (Init).
    VqIFFile* (*NewFileClass)();
    // The plug-in's progress form, created with the owner on first use and kept in its own
    // global pointer.
    TFMFileProgressDlg* (*ProgressForm)(TWinControl* owner);
};

class VqPexaDLLFuncImpl : public VqPexaDLLFunc00 {
public:
    constexpr explicit VqPexaDLLFuncImpl(const VqFilePluginParams& params) : Params(params) {}

    void Init() override;
    void Release() override;
    int GetCount() override;
    const char* GetName(int index, int kind) override;
    void Run(int index, VqPexaHost* host, TWinControl* owner) override;
    int WantsEvent(int type) override;
    void OnHostNotify(int a, int b) override;
    void OnWindowChanged(int window, VqPexaHost* host) override;

    std::vector<VqIFFile*> Classes;
    std::vector<int32_t> EntryClass;  // per entry: index into Classes
    std::vector<bool> EntrySeries;    // per entry: the SeriesOfImages entry of its class
    bool CancelFlag = false;          // set by the progress form's Cancel button

private:
    struct Procedure {
        VqIFFile* file;
        VqPexaHost* host;
        TWinControl* owner;
        TFMFileProgressDlg* form;
        std::string ext;
        std::string filter;
    };
    void SingleWrite(const Procedure& p);
    void SingleRead(const Procedure& p);
    void SeriesExport(const Procedure& p);
    void SeriesImport(const Procedure& p);

    VqFilePluginParams Params;
};

// Path rules of the frame; '/' separates folders, '\' is accepted when splitting.
// The text after the last separator (empty when the path ends with one).
std::string StripDirectory(const std::string& path);
// The text up to and including the last separator ("" when there is none).
std::string FolderPart(const std::string& path);
// The name without the text from its last '.' on, when that '.' stands after the last separator.
std::string NameWithoutExtension(const std::string& name);
