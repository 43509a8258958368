// Worker-thread base, the runner that starts an outside program and waits for it while the
// windows stay alive, and small services for forms.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/vcl/Classes.h"
#include "platform/win/Process.h"

class TForm;
class TStringGrid;

// The work of a concrete thread is DoExecute. With createSuspended false the thread starts once
// the most derived constructor has finished (the form layer posts the start to the GUI loop).
class VqThread : public TThread {
public:
    explicit VqThread(bool createSuspended) : TThread(createSuspended) {}

protected:
    void Execute() override;
    virtual void DoExecute() = 0;
};

// The process information record of a started program (pid; on a failed start started is
// false and message says why).
using VqProcessInformation = win::ProcessInfo;

// Starts the program of a command line: double quotes group, blanks separate, and the first word
// names the program. The program gets the words as its arguments (no shell) and currentDirectory
// as its working folder. A command line with an odd number of double quotes is not started.
// show is accepted for the callers; a started program opens no window of its own here.
VqProcessInformation StartProcess(std::string commandLine, std::string currentDirectory, bool show);

// StartProcess, then waits for the end while the application processes its messages every
// 100 ms. Returns the program's exit code; a failed start throws std::logic_error with the reason.
// Given lastErrorLine, the program's standard error is caught on its way to ours and its last line
// with text (or "") is put there.
uint32_t RunProcessAndWait(std::string commandLine, std::string currentDirectory, bool show,
                           std::string* lastErrorLine = nullptr);

// The file name in double quotes for a command line; a name that holds a double quote would
// change the words of the line and is refused (std::logic_error).
std::string QuoteFileNameForCommandLine(const std::string& fileName);

// The processor description of the system; each output may be null. False (outputs 0) when the
// system cannot be asked.
bool GetProcessorInfo(unsigned* processors, unsigned short* architecture, unsigned* type,
                      unsigned short* level, unsigned short* revision);

// Left and Top so that the form stands in the middle of the primary display.
void CenterForm(TForm* form);

// Every column as wide as its widest cell text needs to show whole in the grid (at least 6).
void AutoSizeGridColumns(TStringGrid* grid);

// Shows e.what() in a warning box with an OK button. From a worker thread the text is handed to
// the GUI thread, which shows it; the worker does not wait for the box.
void ShowExceptionMessage(const std::exception& e);
