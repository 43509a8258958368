// Forms (window flags, close and modal protocol), the application object and the screen.
#include "platform/vcl/Forms.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Builds forms on top-level Qt windows and runs their show, close and modal protocols, next to the
// application object and the screen. Changes of border style, icons, form style or owner window
// can make Qt hide the window, so those paths save its geometry and visibility and go back through
// ShowWindow, which also writes the X11 hints. Close requests ask OnCloseQuery and then OnClose;
// during a modal run they only set the modal result, and the loop in ShowModal asks the handlers.
// The live forms sit in one list shared by TForm and TScreen. Deferred deletion and the modal loop
// share a token that turns null when the form dies.
TApplication* Application = nullptr;
static TScreen g_screen;
TScreen* Screen = &g_screen;

namespace {
// Forms in order of creation, as plain pointers without ownership: the constructor adds a form and
// the destructor takes it out. Being a function-local static, the list is built on first use,
// whatever the order of static initialisation.
std::vector<TForm*>& LiveForms()
{
    static std::vector<TForm*> forms;
    return forms;
}

// Qt keeps a window above the window of its Qt parent only while that one is shown. An owner
// window that is hidden (the Application's) hands this on to the nearest shown window above it.
void KeepAboveShownOwner(QWidget* w)
{
    // Climbs from window to window until one is shown. For a form owned by a hidden Application
    // whose own window has a shown parent, the anchor is that parent; with no shown window above,
    // the form keeps the transient parent it has.
    QWidget* anchor = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    while (anchor && !anchor->isVisible()) anchor = anchor->parentWidget() ? anchor->parentWidget()->window() : nullptr;
    if (!anchor || !anchor->windowHandle()) return;
    w->winId();   // the form's own window, so it can be given its transient parent
    QWindow* h = w->windowHandle();
    if (h && h->transientParent() != anchor->windowHandle()) h->setTransientParent(anchor->windowHandle());
}

// ---- X11 window manager hints ----
// Qt writes the transient-for hint only for dialog-type windows and offers every window
// manager function (the close box included) to a window without title-bar buttons; a form
// writes both hints itself.

xcb_connection_t* XConnection()
{
    // Null on a platform other than X11, such as offscreen; both hint writers then return without
    // doing anything.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asks the X server for the atom once and keeps it. A failed reply leaves XCB_ATOM_NONE, so the
// next call asks again.
xcb_atom_t MotifHintsAtom(xcb_connection_t* c)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom != XCB_ATOM_NONE) return atom;
    static const char name[] = "_MOTIF_WM_HINTS";
    // The length leaves out the terminating zero: 15 characters. The 0 before it lets the server
    // create the atom when it does not exist yet.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (r) atom = r->atom;
    std::free(r);
    return atom;
}

struct TitleBar {
    bool title, systemMenu, minimize, maximize;
};

// The title-bar buttons of a border style and its border icons: the close box with the system
// menu; minimise and maximise boxes only on a single or sizeable border.
TitleBar TitleBarOf(TFormBorderStyle style, TBorderIcons icons)
{
    // Each button depends on the step before: no title, no system menu; no system menu, no boxes.
    // A bsSizeable form with biMinimize alone therefore gets a bare title bar, without even the
    // minimise box.
    TitleBar t{};
    t.title = style != bsNone;
    t.systemMenu = t.title && (icons & biSystemMenu);
    const bool boxes = t.systemMenu && (style == bsSingle || style == bsSizeable);
    t.minimize = boxes && (icons & biMinimize);
    t.maximize = boxes && (icons & biMaximize);
    return t;
}

// Before the window is mapped: the window manager decorates it from the start.
void WriteMotifHints(QWidget* w, const TitleBar& t)
{
    xcb_connection_t* c = XConnection();
    if (!c || !w->windowHandle()) return;
    const xcb_atom_t atom = MotifHintsAtom(c);
    if (atom == XCB_ATOM_NONE) return;
    enum : uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : uint32_t { kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32 };
    enum : uint32_t { kDecBorder = 2, kDecResize = 4, kDecTitle = 8, kDecMenu = 16, kDecMinimize = 32, kDecMaximize = 64 };
    // Moving and resizing stay allowed for each style; a fixed size is kept by FixSize. Example:
    // bsDialog with the default icons gives functions 4 + 2 + 32 = 38 and decorations 2 + 4 + 8 +
    // 16 = 30, while bsNone gives 6 and 0.
    uint32_t functions = kFuncMove | kFuncResize, decorations = 0;
    if (t.title) decorations = kDecBorder | kDecResize | kDecTitle;
    if (t.systemMenu) functions |= kFuncClose, decorations |= kDecMenu;
    if (t.minimize) functions |= kFuncMinimize, decorations |= kDecMinimize;
    if (t.maximize) functions |= kFuncMaximize, decorations |= kDecMaximize;
    // The first word says which of the following fields count, here functions and decorations (3).
    // The property is five 32-bit items, and its type is the same atom as its name.
    const uint32_t hints[5] = {kFunctions | kDecorations, functions, decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), atom, atom, 32, 5, hints);
    xcb_flush(c);
}

// After the window is shown (Qt clears the hint when it maps a window that is no dialog).
void WriteTransientFor(QWidget* w)
{
    xcb_connection_t* c = XConnection();
    QWindow* h = w->windowHandle();
    QWindow* parent = h ? h->transientParent() : nullptr;
    // A parent without a platform window is left alone, since winId() on it would create one.
    if (!c || !parent || !parent->handle()) return;
    const auto owner = static_cast<xcb_window_t>(parent->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_flush(c);
}
}

// Shows the form's window above its owner, with its own title-bar buttons.
void TForm::ShowWindow()
{
    // The order matters: the transient parent is set first, winId() makes sure there is a native
    // window to carry the Motif hints, these are written before show() maps it, and the
    // transient-for hint comes last. No events are fired here, so callers can show the window
    // again without a second OnShow.
    QWidget* w = Widget();
    KeepAboveShownOwner(w);
    w->winId();
    WriteMotifHints(w, TitleBarOf(borderStyle_, borderIcons_));
    w->show();
    WriteTransientFor(w);
}

// ---- TForm -------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner, new QWidget(nullptr, Qt::Window)), self_(std::make_shared<std::atomic<TForm*>>(this))
{
    // Made before the calls below, because LayoutFrame and SetColor skip a client area that is
    // still null.
    client_ = new QWidget(Widget());
    WatchClient(client_);
    SetVisible(false);
    SetBounds(0, 0, 320, 240);
    FontChanged();
    ColorChanged();
    LiveForms().push_back(this);
    // A form owned by a form or by the Application has the owner's window as its owner window.
    if (auto* owner = dynamic_cast<TWinControl*>(AOwner); owner && (dynamic_cast<TForm*>(owner) || dynamic_cast<TApplication*>(owner)))
        vcl::SetOwnerWindow(this, owner);
}

// Clears the token first, so that a deletion already posted by Release finds null and a ShowModal
// loop further up the stack sees that the form is gone. The list of live forms and the
// application's main form must not keep a pointer to it either.
TForm::~TForm()
{
    self_->store(nullptr);
    auto& forms = LiveForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
}

QWidget* TForm::ClientWidget() const { return client_; }
int TForm::ClientWidth() const { return client_ ? client_->width() : 0; }
int TForm::ClientHeight() const { return client_ ? client_->height() : 0; }

void TForm::SetClientWidth(int w) { SetBounds(Left(), Top(), std::max(w, 0), Height()); }

// Measures once, at the moment it is turned on. Controls at Left 10 with Width 100 and at Left 50
// with Width 200 give a client width of max(110, 250) = 250. Without a visible, unaligned control
// the form keeps its size.
void TForm::SetAutoSize(bool a)
{
    autoSize_ = a;
    if (!a) return;
    int right = 0, bottom = 0;
    bool placed = false;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible() || c->Align() != alNone) continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
        placed = true;
    }
    if (!placed) return;
    SetClientWidth(right);
    SetClientHeight(bottom);
}

void TForm::SetClientHeight(int h)
{
    // The window's height includes the menu bar: a client height of 200 under a bar of 25 needs a
    // window of 225. isHidden() tells whether the bar itself was hidden, so a bar that is switched
    // on counts even before the form is shown.
    int bar = (menuBar_ && !menuBar_->isHidden()) ? menuBar_->sizeHint().height() : 0;
    SetBounds(Left(), Top(), Width(), std::max(h, 0) + bar);
}

// Lifts the size limits before resizing. FixSize pins a fixed-border window with equal minimum and
// maximum sizes, and Qt would otherwise hold the new size to the old one; FixSize then pins the
// new size.
void TForm::SetBounds(int left, int top, int width, int height)
{
    if (QWidget* w = Widget()) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    TControl::SetBounds(left, top, width, height);
    FixSize();
}

void TForm::FixSize()
{
    QWidget* w = Widget();
    if (!w) return;
    if (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow) {
        w->setFixedSize(w->size());
    } else {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::BoundsChanged()
{
    LayoutFrame();
    Realign();
}

// Puts the menu bar across the top and gives the client area the rest, never less than zero high,
// then realigns the controls. Runs again whenever the bar, the bounds or the window size change.
void TForm::LayoutFrame()
{
    QWidget* w = Widget();
    if (!w || !client_) return;
    int bar = 0;
    if (menuBar_ && !menuBar_->isHidden()) {
        bar = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, w->width(), bar);
    }
    client_->setGeometry(0, bar, w->width(), std::max(w->height() - bar, 0));
    Realign();
}

void TForm::SetMenuBar(QMenuBar* bar)
{
    menuBar_ = bar;
    if (bar) {
        bar->setParent(Widget());
        // Hidden explicitly, so that showing the form does not bring the bar up with it; it takes
        // no room until SetMenuBarVisible(true).
        bar->hide();
    }
    LayoutFrame();
}

void TForm::SetMenuBarVisible(bool visible)
{
    // Equal values mean a change is due: a hidden bar asked to show, or a shown one asked to hide.
    // Otherwise the window must not grow or shrink a second time.
    if (!menuBar_ || menuBar_->isHidden() != visible) return;
    // Read before the bar changes, as the height to keep. A client area of 300 with a bar of 24
    // gives a window of 324 when shown and 300 when hidden.
    int client = ClientHeight();
    menuBar_->setVisible(visible);
    int bar = visible ? menuBar_->sizeHint().height() : 0;
    SetBounds(Left(), Top(), Width(), client + bar);
    LayoutFrame();
}

void TForm::SetCaption(const String& s)
{
    TControl::SetCaption(s);
    if (Widget()) Widget()->setWindowTitle(QString::fromStdString(s));
}

void TForm::SetColor(TColor c)
{
    TControl::SetColor(c);
    if (client_) FillBackground(client_, c);
}

// Builds the Qt flags anew from border style, icons and form style, so each of the three setters
// only stores its value and calls this.
void TForm::ApplyWindowFlags()
{
    QWidget* w = Widget();
    if (!w) return;
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsDialog: f = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: f = Qt::Tool; break;
    default: break;
    }
    const TitleBar t = TitleBarOf(borderStyle_, borderIcons_);
    // CustomizeWindowHint turns off Qt's default title-bar hints, so only the buttons added below
    // are asked for.
    if (t.title) f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.systemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.minimize) f |= Qt::WindowMinimizeButtonHint;
    if (t.maximize) f |= Qt::WindowMaximizeButtonHint;
    if (formStyle_ == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides the window, so visibility and geometry are read first and put back
    // afterwards. ShowWindow is used instead of SetVisible, which would raise the window and might
    // fire OnShow again.
    bool shown = w->isVisible();
    QRect g = w->geometry();
    w->setWindowFlags(f);
    w->setGeometry(g);
    FixSize();
    if (shown) ShowWindow();
}

void TForm::SetBorderStyle(TFormBorderStyle s)
{
    borderStyle_ = s;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons b)
{
    borderIcons_ = b;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle s)
{
    formStyle_ = s;
    ApplyWindowFlags();
}

void TForm::SetWindowState(TWindowState s)
{
    windowState_ = s;
    if (!Widget()) return;
    Widget()->setWindowState(s == wsMinimized ? Qt::WindowMinimized
                             : s == wsMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

bool TForm::Active() const { return Widget() && Widget()->isActiveWindow(); }

// Centres the form once, before its first show; later shows keep the place it has by then.
// poMainFormCenter prefers the main form, then an owner that is a form; without either, or when
// the reference is this form, the screen is used.
void TForm::PlaceOnFirstShow()
{
    if (placed_) return;
    placed_ = true;
    int cx = -1, cy = -1;
    if (position_ == poScreenCenter || position_ == poDesktopCenter) {
        cx = Screen->Width() / 2;
        cy = Screen->Height() / 2;
    } else if (position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
        TForm* ref = dynamic_cast<TForm*>(Owner());
        if (position_ == poMainFormCenter && Application && Application->MainForm()) ref = Application->MainForm();
        if (ref && ref != this) {
            cx = ref->Left() + ref->Width() / 2;
            cy = ref->Top() + ref->Height() / 2;
        } else {
            cx = Screen->Width() / 2;
            cy = Screen->Height() / 2;
        }
    }
    // The centre stays -1 for positions that do not centre, which leaves the bounds alone. On a
    // 1024 x 768 screen a 320 x 240 form goes to 512 - 160 = 352 and 384 - 120 = 264.
    if (cx >= 0) SetBounds(cx - Width() / 2, cy - Height() / 2, Width(), Height());
}

void TForm::SetVisible(bool v)
{
    // Taken before the change, so that OnShow and OnHide fire only on a real change; hiding a form
    // that was never shown fires nothing.
    bool was = Visible() && Widget() && Widget()->isVisible();
    TControl::SetVisible(v);
    QWidget* w = Widget();
    if (!w) return;
    if (v) {
        PlaceOnFirstShow();
        ShowWindow();
        if (QGuiApplication::platformName() != "offscreen") {
            w->raise();
            w->activateWindow();
        }
        if (!was) vcl::Fire(OnShow, this);
    } else {
        w->hide();
        if (was) vcl::Fire(OnHide, this);
    }
}

bool TForm::CloseQuery()
{
    // Starts as true: a handler that leaves it alone allows the closing.
    bool can = true;
    vcl::Fire(OnCloseQuery, this, can);
    return can;
}

void TForm::Close()
{
    // In a modal run this only requests the end. The loop in ShowModal then calls CloseModal, so
    // the close events fire there and not twice.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    vcl::Fire(OnClose, this, action);
    switch (action) {
    case caHide: Hide(); break;
    // Deletion is put off through Release, because Close may have been called from one of the
    // form's own handlers. caNone reaches the default and leaves the form open.
    case caFree: Hide(); Release(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: break;
    }
}

// Asks the same two handlers as Close but carries out no action: ShowModal hides the form itself.
// Only caNone, or a refused OnCloseQuery, keeps the run going; caFree does not release the form
// here.
bool TForm::CloseModal()
{
    if (!CloseQuery()) return false;
    TCloseAction action = caHide;
    vcl::Fire(OnClose, this, action);
    return action != caNone;
}

void TForm::Release()
{
    // The posted call holds the shared token, not the form. If the form was deleted in the
    // meantime, the token gives null and nothing happens, so calling Release twice deletes only
    // once.
    auto token = self_;
    vcl::PostToMainThread([token] {
        if (TForm* f = token->load()) delete f;
    });
}

// Plays a modal run from scripted answers, taking one per round until a result is accepted, and
// records the question with its outcome.
TModalResult TForm::ScriptedModal()
{
    vcl::testing::Question q;
    q.kind = vcl::testing::QuestionKind::Modal;
    q.text = Caption();
    TModalResult result = mrNone;
    for (;;) {
        auto a = vcl::testing::answers().Take(vcl::testing::AnswerKind::Modal);
        // With no answer left, or a Cancel answer, the run ends with mrCancel even if the close
        // handlers refuse: the value of CloseModal is not used. Only a missing answer is recorded
        // as unanswered.
        if (!a || a->kind == vcl::testing::AnswerKind::Cancel) {
            result = mrCancel;
            q.answered = a.has_value();
            CloseModal();
            break;
        }
        q.answered = true;
        int r = mrNone;
        try {
            r = a->modal ? a->modal(this) : mrNone;
        } catch (...) {
            vcl::HandleException();
        }
        // The value returned by the answer wins; otherwise the result its actions set on the form
        // counts. With neither, the form stays open and the next answer is taken, which is also
        // the way after a reported exception.
        if (r == mrNone) r = modalResult_;
        if (r == mrNone) continue;
        modalResult_ = r;
        if (CloseModal()) {
            result = r;
            break;
        }
        // The close was refused: the result is cleared so the next answer does not inherit it.
        modalResult_ = mrNone;
    }
    q.result = result;
    vcl::testing::Record(q);
    return result;
}

TModalResult TForm::ShowModal()
{
    QWidget* w = Widget();
    if (!w) return mrCancel;
    modalResult_ = mrNone;
    modal_ = true;
    TModalResult result = mrCancel;
    if (vcl::testing::Scripted()) {
        Show();
        result = ScriptedModal();
    } else {
        w->setWindowModality(Qt::ApplicationModal);
        Show();
        // A copy of the shared token, since the form may be deleted while events are processed;
        // after that no member may be touched, which is why the check comes first after each
        // round.
        auto self = self_;
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!self->load()) return mrCancel;   // deleted meanwhile (Release, its owner)
            if (!Widget()) break;
            if (modalResult_ != mrNone) {
                // The result is accepted only if the close handlers agree. If they refuse, it is
                // reset, as the loop would otherwise ask them again after each event.
                if (CloseModal()) break;
                modalResult_ = mrNone;
            }
        }
        result = modalResult_ == mrNone ? mrCancel : modalResult_;
    }
    modal_ = false;
    modalResult_ = result;
    Hide();
    // Only after hiding: a window that is no longer modal when it hides stays in Qt's list of
    // modal windows and keeps every other window from input.
    if (Widget()) Widget()->setWindowModality(Qt::NonModal);
    return result;
}

bool TForm::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Close: {
        // The window's close button: the class library's close protocol, never Qt's own close.
        // A form without a system menu has no close box and refuses the request.
        e->ignore();
        if (!TitleBarOf(borderStyle_, borderIcons_).systemMenu) return true;
        // Only sets the result, and the ShowModal loop acts on it once this event has been
        // handled.
        if (modal_) modalResult_ = mrCancel;
        else Close();
        return true;
    }
    case QEvent::Resize:
        LayoutFrame();
        break;
    case QEvent::WindowActivate:
        vcl::Fire(OnActivate, this);
        break;
    case QEvent::WindowDeactivate:
        vcl::Fire(OnDeactivate, this);
        break;
    default:
        break;
    }
    return TWinControl::HandleEvent(e);
}

// ---- TApplication ------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TWinControl(AOwner, new QWidget(nullptr, Qt::Window))
{
    TControl::SetVisible(false);
    Widget()->hide();
    // The first application object becomes the global one; a later one leaves it in place.
    if (!Application) Application = this;
}

TApplication::~TApplication()
{
    // Owned forms go first, while the global pointer is still set, because a form's destructor
    // uses it to clear the main form.
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::ProcessMessages()
{
    if (!QCoreApplication::instance() || !vcl::IsMainThread()) return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

String TApplication::ExeName() const
{
    if (!exeName_.empty()) return exeName_;
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
    return String();
}

void TApplication::ShowException(const String& message)
{
    // A message box belongs to the GUI thread, so another thread hands the call over, with its own
    // copy of the message.
    if (!vcl::IsMainThread()) {
        TThread::SynchronizeCall([this, message] { ShowException(message); });
        return;
    }
    vcl::ShowMessageBox(message, title_.empty() ? ExtractFileName(ExeName()) : title_, mtError, mbOK);
}

void TApplication::HelpShowTableOfContents()
{
    if (vcl::testing::Scripted()) {
        vcl::testing::Question q;
        q.kind = vcl::testing::QuestionKind::Help;
        q.text = helpFile_;
        q.answered = true;
        vcl::testing::Record(q);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(helpFile_)));
}

void TApplication::HandleException() { vcl::HandleException(); }

int TApplication::MessageBox(const String& text, const String& caption, int flags)
{
    TMsgDlgType type = mtCustom;
    // Icon values are numbers within four bits, not separate flags: 0x30 is a warning, though it
    // equals 0x10 | 0x20. Flags of 0x24 split into 0x20, a question, and 0x4, Yes and No; the
    // answer Yes then returns 6.
    switch (flags & 0xF0) {
    case MB_ICONERROR: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONWARNING: type = mtWarning; break;
    case MB_ICONINFORMATION: type = mtInformation; break;
    default: break;
    }
    TMsgDlgButtons buttons = mbOK;
    switch (flags & 0x0F) {
    case MB_OKCANCEL: buttons = mbOKCancel; break;
    case MB_YESNOCANCEL: buttons = mbYesNoCancel; break;
    case MB_YESNO: buttons = mbYesNo; break;
    default: break;
    }
    int r = vcl::ShowMessageBox(text, caption, type, buttons);
    switch (r) {
    case mrYes: return IDYES;
    case mrNo: return IDNO;
    case mrOk: return IDOK;
    // Any other result counts as cancel, even for a box with only an OK button.
    default: return IDCANCEL;
    }
}

namespace vcl {

// Throws the current exception again to find its type, so it must run inside a catch block;
// without an exception in flight, the bare throw ends the program.
String CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const char* s) {
        return s ? s : "";
    } catch (const std::string& s) {
        return s;
    } catch (...) {
        return "Unknown exception";
    }
}

void HandleException()
{
    const String msg = CurrentExceptionText();
    // Without an application object no box is shown: the message is recorded as an answered error
    // and written to stderr.
    if (Application) {
        Application->ShowException(msg);
    } else {
        testing::Question q;
        q.text = msg;
        q.dlgType = mtError;
        q.buttons = mbOK;
        q.result = mrOk;
        testing::Record(q);
        std::fprintf(stderr, "%s\n", msg.c_str());
    }
}

void SetOwnerWindow(TForm* form, TWinControl* owner)
{
    if (!form || !owner || form == owner) return;
    QWidget* w = form->Widget();
    QWidget* ow = owner->Widget();
    // A form that already has this owner window is left alone, which spares it being hidden and
    // shown again.
    if (!w || !ow || w->parentWidget() == ow) return;
    bool shown = w->isVisible();
    QRect g = w->geometry();
    // Qt::Window keeps the form a top-level window; without it the form would become a child drawn
    // inside the owner. setParent hides the window, hence the saved visibility and geometry.
    w->setParent(ow, w->windowFlags() | Qt::Window);
    w->setGeometry(g);
    if (shown) form->ShowWindow();
}

TApplication* EnsureApplication()
{
    // The constructor stores the new object in Application. It creates a QWidget, so the
    // QApplication must exist by then.
    if (!Application) new TApplication(nullptr);
    return Application;
}

} // namespace vcl

// ---- TScreen -----------------------------------------------------------------------------

int TScreen::Width() const
{
    // A fixed size wins over the display; without a QApplication or a screen, the fallback is 1024
    // wide.
    if (fixedW_ > 0) return fixedW_;
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const
{
    if (fixedH_ > 0) return fixedH_;
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().height() : 768;
}

void TScreen::SetCursor(TCursor c)
{
    if (!QCoreApplication::instance()) { cursor_ = c; return; }
    // Qt stacks override cursors. Taking the previous one off first keeps at most one from here:
    // going from crHourGlass to crCross swaps them, and crDefault adds none.
    if (cursor_ != crDefault) QApplication::restoreOverrideCursor();
    cursor_ = c;
    if (c == crHourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (c == crCross) QApplication::setOverrideCursor(Qt::CrossCursor);
    else if (c != crDefault) QApplication::setOverrideCursor(Qt::ArrowCursor);
}

int TScreen::FormCount() const { return static_cast<int>(LiveForms().size()); }
// at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
// throws as well.
TForm* TScreen::Forms(int i) const { return LiveForms().at(static_cast<size_t>(i)); }

TForm* TScreen::ActiveForm() const
{
    for (TForm* f : LiveForms())
        if (f->Active()) return f;
    // Null when no form has the active window, for instance while another program is in front.
    return nullptr;
}
