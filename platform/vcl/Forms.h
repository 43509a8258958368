// Forms, the application object and the screen.
// A TForm is a top-level Qt window (outer widget) with an inner client area that holds its
// controls; a main menu bar, when the form has one, sits above the client area.
// Width/Height are the window's size without the system frame; ClientWidth/ClientHeight the
// client area's.
#pragma once

#include "platform/vcl/Controls.h"

#include <memory>

class QMenuBar;
class TForm;

namespace vcl {
void SetOwnerWindow(TForm* form, TWinControl* owner);
}

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w) override;
    void SetClientHeight(int h) override;

    // A form whose border the user cannot drag (single, dialog, tool window) keeps the size
    // its code gives it.
    void SetBounds(int left, int top, int width, int height) override;
    void SetCaption(const String& s) override;
    void SetVisible(bool v) override;
    void SetColor(TColor c) override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons b);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle s);
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState s);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool k) { keyPreview_ = k; }
    // Automatic sizing: turned on, the client area takes the extent of the visible controls placed
    // on it; controls aligned to its edges follow the client area and do not count.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a);
    bool Active() const;

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    // Modal run. Real window system: a local event loop until ModalResult is set (or the form is
    // closed). Offscreen: answered from vcl::testing::answers() (see Testing.h).
    virtual TModalResult ShowModal();
    bool Modal() const { return modal_; }
    // Close as the class library: OnCloseQuery, then OnClose with caHide (caFree: Release).
    void Close();
    // Deletes the form from the event loop, after the current handler has returned.
    void Release();
    // Fires OnCreate; forms call it at the end of their constructor.
    void DoCreate() { vcl::Fire(OnCreate, this); }

    // Places a menu bar above the client area (used by TMainMenu); null removes it.
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* MenuBar() const { return menuBar_; }
    // Shows or hides the menu bar; the window grows or shrinks so the client area keeps its size.
    void SetMenuBarVisible(bool visible);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    bool HandleEvent(QEvent* e) override;

protected:
    void BoundsChanged() override;

private:
    friend void vcl::SetOwnerWindow(TForm* form, TWinControl* owner);
    void ShowWindow();
    bool CloseQuery();
    bool CloseModal();   // during ShowModal: true when the form may end its modal run
    void ApplyWindowFlags();
    void FixSize();
    void LayoutFrame();
    void PlaceOnFirstShow();
    TModalResult ScriptedModal();

    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    bool keyPreview_ = false;
    bool autoSize_ = false;
    bool modal_ = false;
    bool placed_ = false;
    TModalResult modalResult_ = mrNone;
    std::shared_ptr<std::atomic<TForm*>> self_;
};

// The application: a windowed control with a hidden window, so it can own forms and be the
// owner window of plug-in forms. The host's main and the test main create one after the
// QApplication and delete it before.
class TApplication : public TWinControl {
public:
    explicit TApplication(TComponent* AOwner = nullptr);
    ~TApplication() override;

    // Runs Qt's pending events (posted calls, timers, repaints) once; does nothing off the GUI thread.
    void ProcessMessages();
    String ExeName() const;
    void SetExeName(const String& path) { exeName_ = path; }   // tests place cmd/ and tmp/ this way
    String Title() const { return title_; }
    void SetTitle(const String& t) { title_ = t; }
    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* f) { mainForm_ = f; }
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // The default report of an exception that left an event handler: an error message box.
    void ShowException(const String& message);
    void HandleException();   // inside a catch block
    // Message box with Windows MB_* flags; returns an ID* value (IDOK = 1, IDYES = 6 …).
    int MessageBox(const String& text, const String& caption, int flags);
    String HelpFile() const { return helpFile_; }
    void SetHelpFile(const String& f) { helpFile_ = f; }
    // Opens the help file with the desktop's viewer; offscreen it is only recorded (QuestionKind::Help).
    void HelpShowTableOfContents();

private:
    String exeName_;
    String title_;
    String helpFile_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

// Windows MB_* flags and ID* answers used with Application->MessageBox.
constexpr int MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_ICONERROR = 0x10,
              MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

class TScreen : public TObject {
public:
    int Width() const;    // primary display
    int Height() const;
    int PixelsPerInch() const { return 96; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    int FormCount() const;
    TForm* Forms(int i) const;
    TForm* ActiveForm() const;
    // Test use: a fixed size instead of the display's (0, 0 returns to the display).
    void SetSize(int w, int h) { fixedW_ = w; fixedH_ = h; }

private:
    TCursor cursor_ = crDefault;
    int fixedW_ = 0, fixedH_ = 0;
};

extern TApplication* Application;
extern TScreen* Screen;

namespace vcl {
// Makes the owner's window the Qt parent of the form's window (Qt::Window): the form stays above
// its owner (on X11 through the transient-for hint). The form's window is let go before the
// owner's window is deleted. A form owned by a form or by the Application gets its owner's
// window when it is created.
void SetOwnerWindow(TForm* form, TWinControl* owner);
// Creates the Application object when none exists (after the QApplication).
TApplication* EnsureApplication();
}
