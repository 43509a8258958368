// Message boxes and the common dialogs. Offscreen they are answered from vcl::testing::answers().
#pragma once

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Testing.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button sets are bit masks: mbYes | mbNo is mbYesNo.
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32,
                             mbIgnore = 64, mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024 };
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                         mbOKCancel = mbOK | mbCancel, mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Modal message box; returns the modal result of the button pressed (mrOk, mrYes, mrNo …).
int MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
void ShowMessage(const String& msg);

enum TOpenOption : unsigned { ofReadOnly = 1, ofOverwritePrompt = 2, ofHideReadOnly = 4, ofNoChangeDir = 8,
                              ofAllowMultiSelect = 16, ofExtensionDifferent = 32, ofPathMustExist = 64,
                              ofFileMustExist = 128, ofCreatePrompt = 256, ofNoReadOnlyReturn = 512,
                              ofEnableSizing = 1024 };
using TOpenOptions = unsigned;

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    virtual bool Execute() = 0;
    String Title() const { return title_; }
    void SetTitle(const String& t) { title_ = t; }

private:
    String title_;
};

// Filter as the class library writes it: "Text (*.txt)|*.txt|All (*.*)|*.*"; FilterIndex from 1.
class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;
    bool Execute() override;
    String FileName() const { return fileName_; }
    void SetFileName(const String& f) { fileName_ = f; }
    TStrings* Files() const { return files_.get(); }
    String Filter() const { return filter_; }
    void SetFilter(const String& f) { filter_ = f; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int i) { filterIndex_ = i; }
    String InitialDir() const { return initialDir_; }
    void SetInitialDir(const String& d) { initialDir_ = d; }
    String DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const String& e) { defaultExt_ = e; }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions o) { options_ = o; }

protected:
    virtual bool IsSave() const { return false; }

private:
    String fileName_, filter_, initialDir_, defaultExt_;
    int filterIndex_ = 1;
    TOpenOptions options_ = ofHideReadOnly | ofEnableSizing;
    std::unique_ptr<TStringList> files_;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
    bool IsSave() const override { return true; }
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }

private:
    TColor color_ = clBlack;
};

class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    bool Execute() override;
    TFont* Font() const { return font_.get(); }

private:
    std::unique_ptr<TFont> font_;
};

// Asks whether to print (scripted: a Button answer mrOk prints).
class TPrintDialog : public TCommonDialog {
public:
    explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
    int Copies() const { return copies_; }
    void SetCopies(int c) { copies_ = c; }

private:
    int copies_ = 1;
};

namespace vcl {
// The one message box behind MessageDlg, MessageBox, ShowMessage and the exception report;
// from a worker thread it is shown on the GUI thread and the worker waits for the answer.
int ShowMessageBox(const String& text, const String& caption, TMsgDlgType type, TMsgDlgButtons buttons);
// Converts a class-library filter ("A|*.a;*.b|B|*.c") into a Qt name filter list.
String QtFilter(const String& filter);
}
