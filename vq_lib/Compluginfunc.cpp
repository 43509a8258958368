/*
 * Works on a window the user has not selected: each window operation pushes the current selection
 * on the Windows stack, selects its target, makes the host call and pops the selection back.
 * RunCommand puts the program path together from the host executable's folder, waits for the
 * process and turns a non-zero exit code into an exception. The folder getters all start from
 * HostFolder, so tmp and cmd lie beside the executable.
 */
#include "vq_lib/Compluginfunc.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "platform/vcl/Forms.h"
#include "vq_lib/vq_lib_builder.h"

namespace {

// The host program's folder with its trailing '/'; '\' is accepted as a separator too.
std::string HostFolder()
{
    std::string exe = Application ? Application->ExeName() : std::string();
    size_t sep = exe.find_last_of("/\\");
    // The separator is kept: "C:\app\host.exe" gives "C:\app\", while a bare file name gives an
    // empty folder and so relative paths.
    return sep == std::string::npos ? std::string() : exe.substr(0, sep + 1);
}

// "vczorv2.exe" is the program "vczorv2" here.
std::string ProgramFileName(std::string program)
{
    static const std::string exe = ".exe";
    // The strict comparison keeps a name that is nothing but ".exe" from becoming empty.
    if (program.size() > exe.size()) {
        std::string tail = program.substr(program.size() - exe.size());
        for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == exe) program.resize(program.size() - exe.size());
    }
    return program;
}

}  // namespace

void VqComPluginFunc::PushCurrentWindow() { Windows.push_back(Host->GetSelectedWindow()); }

void VqComPluginFunc::PopWindow()
{
    if (Windows.empty()) return;
    int window = Windows.back();
    Windows.pop_back();
    // The result is ignored, unlike in SelectWindow, so a remembered window that can no longer be
    // selected does not turn a finished operation into an error.
    Host->SelectWindow(window);
}

void VqComPluginFunc::SelectWindow(int window)
{
    if (!Host->SelectWindow(window)) throw std::logic_error("Current Window is not found");
}

int VqComPluginFunc::NewWindow(int parameter)
{
    PushCurrentWindow();
    int window = Host->NewWindow();
    Host->SelectWindow(window);
    Host->SetWindowParameter(parameter);
    PopWindow();
    return window;
}

void VqComPluginFunc::RefreshWindow(int window)
{
    PushCurrentWindow();
    SelectWindow(window);
    Host->Refresh();
    PopWindow();
}

void VqComPluginFunc::SetFileFlag(int window, bool flag)
{
    PushCurrentWindow();
    SelectWindow(window);
    Host->SetFileFlag(flag);
    PopWindow();
}

void VqComPluginFunc::SetFileName(int window, std::string name)
{
    PushCurrentWindow();
    SelectWindow(window);
    Host->SetFileName(name.c_str());
    PopWindow();
}

void VqComPluginFunc::SetSourceFile(int window, std::string path)
{
    PushCurrentWindow();
    SelectWindow(window);
    Host->SetSourceFile(path.c_str());
    PopWindow();
}

std::string VqComPluginFunc::GetTmpFolder() { return HostFolder() + "tmp/"; }

std::string VqComPluginFunc::GetWorkFolder() { return HostFolder() + "tmp"; }

std::string VqComPluginFunc::GetProgramFolder() { return HostFolder() + "cmd/"; }

void VqComPluginFunc::RunCommand(std::string program, std::string arguments, bool show)
{
    // No result file is known here: the callers delete their old result files before the run.
    const std::string name = ProgramFileName(program);
    // Only the program path is quoted here; the arguments pass unchanged, so a caller must quote
    // file names that contain blanks.
    const std::string commandLine =
        QuoteFileNameForCommandLine(GetProgramFolder() + name) + " " + arguments;
    std::string errorLine;
    uint32_t code = RunProcessAndWait(commandLine, GetWorkFolder(), show, &errorLine);
    if (code == 0) return;
    // The program's own reason, without the name that it puts before its messages.
    const std::string own = name + ": ";
    // "vczorv2: Emitted wave is undefined" loses its first 9 characters, so the name does not
    // appear twice in the exception text.
    if (errorLine.compare(0, own.size(), own) == 0) errorLine.erase(0, own.size());
    std::string text = name + " ended with exit code " + std::to_string(code);
    if (!errorLine.empty()) text += ": " + errorLine;
    throw std::logic_error(text);
}
