/*
 * Starts outside programs, with or without waiting for them, and gives forms helpers for layout,
 * processor data and error messages. StartProcess and RunProcessAndWait both go through
 * StartCommandLine, which reports a refused line in the same kind of record as a failed start.
 * StartProcess hands that record back, while RunProcessAndWait turns a failure into an exception.
 */
#include "vq_lib/vq_lib_builder.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/win/CommandLine.h"
#include "platform/win/SystemInfo.h"

void VqThread::Execute() { DoExecute(); }

namespace {

VqProcessInformation StartCommandLine(const std::string& commandLine, const std::string& currentDirectory,
                                      bool captureErrors)
{
    // An odd number of quotes leaves a group open, so the word boundaries would be unclear. The
    // refusal leaves started at its initial value, which has to be false for RunProcessAndWait to
    // notice it.
    if (std::count(commandLine.begin(), commandLine.end(), '"') % 2 != 0) {
        VqProcessInformation refused;
        refused.error = EINVAL;
        refused.message = "Cannot start a command line with an unbalanced double quote: " + commandLine;
        return refused;
    }
    return win::StartProcess(win::SplitCommandLine(commandLine), currentDirectory, captureErrors);
}

}  // namespace

VqProcessInformation StartProcess(std::string commandLine, std::string currentDirectory, bool)
{
    return StartCommandLine(commandLine, currentDirectory, false);
}

uint32_t RunProcessAndWait(std::string commandLine, std::string currentDirectory, bool,
                           std::string* lastErrorLine)
{
    VqProcessInformation process = StartCommandLine(commandLine, currentDirectory, lastErrorLine != nullptr);
    if (!process.started) throw std::logic_error(process.message);
    // A negative result wraps in the cast: -1 is returned as 4294967295.
    const uint32_t code = static_cast<uint32_t>(win::WaitForProcess(process, {}, 100));
    // Reached only after a successful start; when the start fails, the caller's string stays
    // untouched.
    if (lastErrorLine) *lastErrorLine = process.lastErrorLine;
    return code;
}

std::string QuoteFileNameForCommandLine(const std::string& fileName)
{
    if (fileName.find('"') != std::string::npos)
        throw std::logic_error("A file name must not hold a double quote: " + fileName);
    return "\"" + fileName + "\"";
}

bool GetProcessorInfo(unsigned* processors, unsigned short* architecture, unsigned* type,
                      unsigned short* level, unsigned short* revision)
{
    // Cleared before the query, so the early return leaves zeros and no stale values.
    if (processors) *processors = 0;
    if (architecture) *architecture = 0;
    if (type) *type = 0;
    if (level) *level = 0;
    if (revision) *revision = 0;
    win::SystemInfo info;
    if (!win::GetNativeSystemInfo(&info)) return false;
    if (processors) *processors = info.numberOfProcessors;
    if (architecture) *architecture = info.processorArchitecture;
    if (type) *type = info.processorType;
    if (level) *level = info.processorLevel;
    if (revision) *revision = info.processorRevision;
    return true;
}

void CenterForm(TForm* form)
{
    // Each half is an integer division: a form 800 wide on a screen 1920 wide gets Left 960 - 400
    // = 560. A form larger than the screen gets a negative position.
    form->SetLeft(Screen->Width() / 2 - form->Width() / 2);
    form->SetTop(Screen->Height() / 2 - form->Height() / 2);
}

void AutoSizeGridColumns(TStringGrid* grid)
{
    // Every cell counts, fixed ones too; the grid's own measure holds the margins it draws a
    // text with, so the widest text shows whole. 6 pixels at least, as for an empty column.
    for (int c = 0; c < grid->ColCount(); ++c) {
        int w = 6;
        for (int r = 0; r < grid->RowCount(); ++r) w = std::max(w, grid->TextColWidth(c, r));
        grid->SetColWidths(c, w);
    }
}

void ShowExceptionMessage(const std::exception& e)
{
    // The text is copied because the posted call can run after the exception object is gone; the
    // lambda holds its own copy too.
    std::string text = e.what();
    if (vcl::IsMainThread()) {
        MessageDlg(text, mtWarning, mbOK, 0);
        return;
    }
    // A worker never opens a window.
    vcl::PostToMainThread([text] { MessageDlg(text, mtWarning, mbOK, 0); });
}
