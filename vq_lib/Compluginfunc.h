// Acting on a host window other than the selected one while leaving the host's selection as it
// was: each operation remembers the selected window, selects its target, makes one host call and
// selects the remembered window again. Also starts the outside calculation program from the
// host's cmd/ folder with the host's tmp/ folder as its working folder.
#pragma once

#include <list>
#include <string>

#include "vq_lib/vq_lib_pexa.h"

class VqComPluginFunc {
public:
    explicit VqComPluginFunc(VqPexaHost* host) : Host(host) {}
    ~VqComPluginFunc() = default;

    VqPexaHost* GetHost() { return Host; }
    void PushCurrentWindow();
    void PopWindow();
    // Throws std::logic_error "Current Window is not found" when the window does not exist.
    void SelectWindow(int window);

    int NewWindow(int parameter);
    void RefreshWindow(int window);
    void SetFileFlag(int window, bool flag);
    void SetFileName(int window, std::string name);
    void SetSourceFile(int window, std::string path);

    std::string GetTmpFolder();   // the host program's folder + "tmp/"
    std::string GetWorkFolder();  // the host program's folder + "tmp"
    std::string GetProgramFolder();  // the host program's folder + "cmd/"

    // Runs program (from the program folder; a trailing ".exe" is dropped) with the arguments
    // (double quotes group, blanks separate) in the work folder and waits for its end. A failed
    // start or a non-zero exit code is a std::logic_error naming the program; the latter ends in
    // the program's last line of error output, such as "vczorv2 ended with exit code 1: Emitted
    // wave is undefined".
    void RunCommand(std::string program, std::string arguments, bool show);

private:
    VqPexaHost* Host;        // not owned
    std::list<int> Windows;  // remembered selections, last in first out
};
