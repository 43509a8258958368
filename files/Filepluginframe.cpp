/*
 * Runs imports and exports between host windows and files, asking for names through the progress
 * form's dialogs. Init comes first: it builds the file objects and two parallel lists that
 * translate an entry number into an object and a series flag. Run looks an entry up there, packs
 * object, host, form, extension and filter into a Procedure and hands it to one of four private
 * methods. Dialogs and ProcessMessages run the message loop, in which windows can vanish, so later
 * steps often select their window again by id. CancelFlag is shared with the progress form, which
 * sets it through a pointer.
 */
#include "files/Filepluginframe.h"

#include "files/MFileProgressDlg.h"
#include "vq_lib/vq_lib_string.h"

#include <set>
#include <stdexcept>

namespace {

const char* const kSelectWindow = "Please select window";

void Warn(const std::string& text) { MessageDlg(text, mtWarning, mbOK, 0); }
void Inform(const std::string& text) { MessageDlg(text, mtInformation, mbOK, 0); }

void ProcessMessages()
{
    if (Application)
        Application->ProcessMessages();
}

// Gives npos when the path holds neither separator; callers test for it.
size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// The dialog's selected files: its list, or its file name when the list is empty.
std::vector<std::string> SelectedFiles(const TOpenDialog* dialog)
{
    std::vector<std::string> files;
    const TStrings* list = dialog->Files();
    for (int i = 0; i < list->Count(); ++i)
        files.push_back(list->Strings(i));
    if (files.empty() && !dialog->FileName().empty())
        files.push_back(dialog->FileName());
    return files;
}

// The form's dialogs are reused between runs, so extension, filter and name are set again before
// Execute; otherwise those of the previous run would show.
void PrepareDialog(TOpenDialog* dialog, const std::string& defaultExt, const std::string& filter,
                   const std::string& fileName)
{
    dialog->SetDefaultExt(defaultExt);
    dialog->SetFilter(filter);
    dialog->SetFileName(fileName);
}

// Hides the progress form however the export loop ends.
class ProgressFormCloser {
public:
    explicit ProgressFormCloser(TFMFileProgressDlg* form) : form_(form) {}
    ~ProgressFormCloser() { form_->Close(); }
    ProgressFormCloser(const ProgressFormCloser&) = delete;
    ProgressFormCloser& operator=(const ProgressFormCloser&) = delete;

private:
    // Borrowed: the form is closed here but not deleted, as later runs use it again.
    TFMFileProgressDlg* form_;
};

} // namespace

std::string StripDirectory(const std::string& path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string FolderPart(const std::string& path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string NameWithoutExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    const size_t sep = LastSeparator(name);
    // A dot in a folder name starts no extension: in "a.b/c" the dot is at 1 and the separator at
    // 3, so the name comes back whole.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return name;
    return name.substr(0, dot);
}

void VqPexaDLLFuncImpl::Init()
{
    // Call this once per Release: the loop below starts at index 0, so a second call would list
    // the earlier classes again.
    Classes.push_back(Params.NewFileClass());
    for (size_t i = 0; i < Classes.size(); ++i) {
        // Both lists grow together because one entry number indexes both. A single class of mode
        // "r" gives EntryClass {0, 0} and EntrySeries {false, true}.
        const int32_t index = static_cast<int32_t>(i);
        EntryClass.push_back(index);
        EntrySeries.push_back(false);
        if (Classes[i]->GetMode() == "r") {
            EntryClass.push_back(index);
            EntrySeries.push_back(true);
        }
        if (Classes[i]->GetMode() == "w") {
            EntryClass.push_back(index);
            EntrySeries.push_back(true);
        }
    }
}

// The frame owns the file objects and deletes them here. Afterwards GetCount is 0, so GetName
// gives "" and Run returns at once until Init is called again.
void VqPexaDLLFuncImpl::Release()
{
    for (VqIFFile*& file : Classes) {
        delete file;
        file = nullptr;
    }
    Classes.clear();
    // Without classes there are no entries: nothing may reach the emptied list.
    EntryClass.clear();
    EntrySeries.clear();
}

int VqPexaDLLFuncImpl::GetCount() { return static_cast<int>(EntryClass.size()); }

const char* VqPexaDLLFuncImpl::GetName(int index, int kind)
{
    if (index < 0 || index >= GetCount())
        return "";
    VqIFFile* file = Classes.at(static_cast<size_t>(EntryClass[static_cast<size_t>(index)]));
    const bool series = EntrySeries[static_cast<size_t>(index)];
    switch (kind) {
    case VqPexaNameTitle:
        return file->GetName();
    case VqPexaNameCategory:
        return series ? "SeriesOfImages" : "File";
    case VqPexaNameSubCategory:
        if (!series)
            return "";
        return file->GetMode() == "w" ? "Export Images" : "Import Images";
    default:
        return "";
    }
}

void VqPexaDLLFuncImpl::Run(int index, VqPexaHost* host, TWinControl* owner)
{
    if (index < 0 || index >= GetCount())
        return;
    Procedure p;
    p.file = Classes.at(static_cast<size_t>(EntryClass[static_cast<size_t>(index)]));
    const bool series = EntrySeries[static_cast<size_t>(index)];
    p.host = host;
    p.owner = owner;
    p.form = Params.ProgressForm(owner);
    p.ext = p.file->GetExt();
    // Pairs of label and pattern: for the extension "txt" this is "*.txt|*.txt|*.*|*.*".
    p.filter = "*." + p.ext + "|*." + p.ext + "|*.*|*.*";

    const std::string& mode = p.file->GetMode();
    if (!series) {
        // Plain entries are prepared here with 0. The series methods call Prepare themselves with
        // 1, after their own first checks or message.
        if (p.file->Prepare(host, 0, owner) == 1)
            return;
        if (mode == "w")
            SingleWrite(p);
        else if (mode == "r")
            SingleRead(p);
        else
            throw std::logic_error("Undefined file save class");
    } else if (mode == "w") {
        SeriesExport(p);
    } else {
        // Init makes series entries for the modes "r" and "w" alone, so this branch means "r".
        SeriesImport(p);
    }
}

// Host events change nothing here; a vanished window is noticed by the result of SelectWindow
// instead.
int VqPexaDLLFuncImpl::WantsEvent(int) { return 0; }
void VqPexaDLLFuncImpl::OnHostNotify(int, int) {}
void VqPexaDLLFuncImpl::OnWindowChanged(int, VqPexaHost*) {}

void VqPexaDLLFuncImpl::SingleWrite(const Procedure& p)
{
    // The id is kept so that the same window can be selected again after the dialog.
    const int w = p.host->GetCurrentWindow();
    if (w < 0 || !p.host->SelectWindow(w)) {
        Warn(kSelectWindow);
        return;
    }
    // Suggests the window's own name with the new extension: "a/b.txt" and "dat" give "b.dat".
    const std::string name = NameWithoutExtension(StripDirectory(p.host->GetFileName()));
    TSaveDialog* dialog = p.form->SaveDialog1;
    PrepareDialog(dialog, p.ext, p.filter, name + "." + p.ext);
    if (!dialog->Execute())
        return;
    // The dialog ran the message loop: the window may have gone meanwhile.
    if (!p.host->SelectWindow(w)) {
        Warn(kSelectWindow);
        return;
    }
    p.file->Process(p.host, dialog->FileName().c_str());
    p.host->Refresh();
}

void VqPexaDLLFuncImpl::SingleRead(const Procedure& p)
{
    TOpenDialog* dialog = p.form->OpenDialog1;
    PrepareDialog(dialog, p.ext, p.filter, "default." + p.ext);
    if (!dialog->Execute())
        return;
    for (const std::string& f : SelectedFiles(dialog)) {
        const int id = p.host->NewWindow();
        // Process reads into the selected window, so the new one must be selected first.
        p.host->SelectWindow(id);
        p.file->Process(p.host, f.c_str());
        p.host->SetFileName(ReplaceFileExtension(f, "").c_str());
        p.host->SetTitle(ReplaceFileExtension(StripDirectory(f), "").c_str());
        p.host->SetFileFlag(false);
        p.host->Refresh();
        ProcessMessages();
    }
}

void VqPexaDLLFuncImpl::SeriesExport(const Procedure& p)
{
    VqPexaHost* host = p.host;
    const int w = host->GetCurrentWindow();
    if (w < 0 || !host->SelectWindow(w)) {
        Warn(kSelectWindow);
        return;
    }
    if (!host->IsSeriesWindow()) {
        Warn("Please select SeriesOfImages window");
        return;
    }
    if (p.file->Prepare(host, 1, p.owner) == 1)
        return;
    // Prepare has the owner window and may ask for parameters, so the series window is selected
    // afresh before its frames are counted.
    if (!host->SelectWindow(w)) {
        Warn(kSelectWindow);
        return;
    }
    const int n = host->GetFrameCount();
    // A true left from a cancelled run would end the loop at its first check.
    CancelFlag = false;
    if (n <= 0)
        return;

    // Created after the early returns, so it closes the form just when the loop is about to show
    // it.
    ProgressFormCloser closer(p.form);
    for (int i = 0; i < n; ++i) {
        p.form->SetProgress(&CancelFlag, i, n);
        // A click handled during frame i is seen here at i + 1, so frame i is still written.
        if (CancelFlag)
            break;
        host->SelectFrame(i);
        host->Refresh();
        ProcessMessages(); // a Cancel click is handled here
        if (!host->SelectWindow(w)) {
            Warn(kSelectWindow);
            break;
        }
        // Message handling may have moved the window to another frame, so frame i is chosen again
        // before its name is read.
        host->SelectFrame(i);
        const std::string frameFile = host->GetFileName();
        // The output path is built from this name, so without one the export ends; frames written
        // earlier stay.
        if (frameFile.empty()) {
            Warn("Frame " + std::to_string(i + 1) + " of " + std::to_string(n) +
                 " has no file name. The export stops.");
            break;
        }
        const std::string out = ReplaceFileExtension(frameFile, "") + "." + p.ext;
        p.file->Process(host, out.c_str());
    }
}

void VqPexaDLLFuncImpl::SeriesImport(const Procedure& p)
{
    VqPexaHost* host = p.host;
    Inform("Please select import muti-files");
    if (p.file->Prepare(host, 1, p.owner) == 1)
        return;
    TOpenDialog* open = p.form->OpenDialog1;
    PrepareDialog(open, p.ext, p.filter, "default." + p.ext);
    if (!open->Execute())
        return;
    const std::vector<std::string> selected = SelectedFiles(open);
    Inform("Please input index file name. The all converted files are outputed its path.");
    TSaveDialog* save = p.form->SaveDialog1;
    PrepareDialog(save, ".xml", "*.xml", "_index.xml");
    if (!save->Execute())
        return;
    const std::string index = save->FileName();

    // The window is created after both dialogs are confirmed, so cancelling either leaves no empty
    // series behind.
    const int id = host->NewSeriesWindow(index.c_str());
    host->SelectWindow(id);
    // Byte-wise ascending, each name once.
    const std::set<std::string> names(selected.begin(), selected.end());
    const std::string dir = FolderPart(index);
    // Frame number in sorted order: "a10" becomes frame 0 and "a2" frame 1, because '1' sorts
    // before '2'.
    int k = 0;
    for (const std::string& name : names) {
        // The previous frame ran the message loop: the series window may have gone meanwhile.
        if (k > 0 && !host->SelectWindow(id)) {
            Warn(kSelectWindow);
            return;
        }
        host->SetFrameIndex(k);
        p.file->Process(host, name.c_str());
        // Process has filled the selected window by now, and its image is passed on to frame k.
        host->SetFrameImage(host->GetImage());
        host->SetFileName(ReplaceFileExtension(name, ".xml").c_str());
        host->SetTitle(ReplaceFileExtension(StripDirectory(name), "").c_str());
        host->SetFileFlag(false);
        host->FinishFrame();
        // The frame's file goes beside the index: "in/a.txt" with index "out/_index.xml" gives
        // "out/a.xml", while SetFileName above keeps the source folder.
        host->SetFrameFileName((dir + ReplaceFileExtension(StripDirectory(name), ".xml")).c_str());
        host->UpdateSeries();
        host->Refresh();
        ProcessMessages();
        ++k;
    }
    Inform("Converted. The index file for SeriesOfImages is created. After that please Edit "
           "SeriesOfImages");
}
