// Message boxes, common dialogs and the scripted answers that replace the user offscreen.
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdlib>
#include <mutex>

// ---- scripted answers --------------------------------------------------------------------

namespace vcl::testing {

namespace {
// Guards both the answer queue and the question record. The mutex is not recursive, so a function
// that holds it must not call another one here that takes it.
std::mutex& Lock()
{
    static std::mutex m;
    return m;
}
// An empty optional means no override: Scripted() then decides from the Qt platform.
std::optional<bool>& Forced()
{
    static std::optional<bool> forced;
    return forced;
}
}

AnswerQueue& AnswerQueue::Button(int r)
{
    Answer a;
    a.kind = AnswerKind::Button;
    a.button = r;
    std::lock_guard lock(Lock());
    queue_.push_back(a);
    return *this;
}

AnswerQueue& AnswerQueue::File(const String& name) { return Files({name}); }

// The whole list is one queue entry, so one file dialog uses it up. Returning *this lets a test
// chain its answers in the order the questions will come.
AnswerQueue& AnswerQueue::Files(const std::vector<String>& names)
{
    Answer a;
    a.kind = AnswerKind::Files;
    a.files = names;
    std::lock_guard lock(Lock());
    queue_.push_back(a);
    return *this;
}

// The callback is only stored here; it runs when the code that takes the answer calls it.
AnswerQueue& AnswerQueue::Modal(std::function<int(TForm*)> cb)
{
    Answer a;
    a.kind = AnswerKind::Modal;
    a.modal = std::move(cb);
    std::lock_guard lock(Lock());
    queue_.push_back(a);
    return *this;
}

AnswerQueue& AnswerQueue::Color(TColor c)
{
    Answer a;
    a.kind = AnswerKind::Color;
    a.color = c;
    std::lock_guard lock(Lock());
    queue_.push_back(a);
    return *this;
}

AnswerQueue& AnswerQueue::Font(const FontAnswer& f)
{
    Answer a;
    a.kind = AnswerKind::Font;
    a.font = f;
    std::lock_guard lock(Lock());
    queue_.push_back(a);
    return *this;
}

AnswerQueue& AnswerQueue::Cancel()
{
    std::lock_guard lock(Lock());
    queue_.push_back(Answer{});
    return *this;
}

// The queue is filled by the test and taken from by any thread that asks (a worker's box too).
bool AnswerQueue::Empty() const
{
    std::lock_guard lock(Lock());
    return queue_.empty();
}

size_t AnswerQueue::Size() const
{
    std::lock_guard lock(Lock());
    return queue_.size();
}

void AnswerQueue::Clear()
{
    std::lock_guard lock(Lock());
    queue_.clear();
}

// Looks at the front entry only. With Files then Button queued, a request for Button gets nothing
// and both entries stay, so the script must follow the order of the questions. A Cancel entry goes
// to whichever kind asks, so callers have to check the kind of what they get.
std::optional<Answer> AnswerQueue::Take(AnswerKind kind)
{
    std::lock_guard lock(Lock());
    if (queue_.empty()) return std::nullopt;
    if (queue_.front().kind != kind && queue_.front().kind != AnswerKind::Cancel) return std::nullopt;
    Answer a = std::move(queue_.front());
    queue_.pop_front();
    return a;
}

AnswerQueue& answers()
{
    static AnswerQueue q;
    return q;
}

std::vector<Question>& asked()
{
    static std::vector<Question> record;
    return record;
}

void Reset()
{
    // Clear() takes the lock itself, so it has to finish before the guard below is created; the
    // other order would deadlock.
    answers().Clear();
    std::lock_guard lock(Lock());
    asked().clear();
}

void Record(const Question& q)
{
    std::lock_guard lock(Lock());
    asked().push_back(q);
}

// A forced value wins, then the platform of the running application; before an application exists,
// the environment variable that Qt reads at start decides.
bool Scripted()
{
    if (Forced()) return *Forced();
    if (QGuiApplication::instance()) return QGuiApplication::platformName() == "offscreen";
    const char* p = std::getenv("QT_QPA_PLATFORM");
    return p && String(p) == "offscreen";
}

void SetScripted(std::optional<bool> forced) { Forced() = forced; }

} // namespace vcl::testing

// ---- message boxes -----------------------------------------------------------------------

namespace {

int CountBits(unsigned v)
{
    int n = 0;
    // v & (v - 1) drops the lowest set bit, so the loop runs once per button: mbYesNoCancel is 11,
    // then 10, 8, 0, which gives 3.
    for (; v; v &= v - 1) ++n;
    return n;
}

// Picks the least committing button in the set: mbYesNoCancel gives mrCancel, mbYesNo gives mrNo.
// A set with none of the four, such as mbAbortRetryIgnore, also gives mrCancel.
int DefaultAnswer(TMsgDlgButtons b)
{
    if (b & mbCancel) return mrCancel;
    if (b & mbNo) return mrNo;
    if (b & mbOK) return mrOk;
    if (b & mbYes) return mrYes;
    return mrCancel;
}

String DefaultCaption(TMsgDlgType t)
{
    switch (t) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    // mtCustom takes the application title, or an empty caption while Application is still null.
    default: return Application ? Application->Title() : String();
    }
}

int AskUser(const String& text, const String& caption, TMsgDlgType type, TMsgDlgButtons buttons)
{
    QMessageBox box;
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(QString::fromStdString(caption));
    switch (type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: break;
    }
    // One table serves both directions: from the button mask to Qt's buttons before the box opens,
    // and from Qt's result back to a modal result after it. mbHelp has no row and so shows no
    // button.
    struct Map { TMsgDlgBtn b; QMessageBox::StandardButton q; int r; };
    const Map map[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo},
                       {mbOK, QMessageBox::Ok, mrOk}, {mbCancel, QMessageBox::Cancel, mrCancel},
                       {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
                       {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
                       {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll}};
    QMessageBox::StandardButtons sb;
    for (auto& m : map)
        if (buttons & m.b) sb |= m.q;
    // A mask with no row in the table, such as mbHelp alone, would leave the box without a chosen
    // button, so it gets OK.
    if (!sb) sb = QMessageBox::Ok;
    box.setStandardButtons(sb);
    int q = box.exec();
    for (auto& m : map)
        if (q == m.q) return m.r;
    return DefaultAnswer(buttons);
}

} // namespace

namespace vcl {

int ShowMessageBox(const String& text, const String& caption, TMsgDlgType type, TMsgDlgButtons buttons)
{
    if (!IsMainThread()) {
        // The lambda writes r by reference, which works because the worker waits here until the
        // GUI thread has finished the call. Until it does, r holds mrCancel.
        int r = mrCancel;
        TThread::SynchronizeCall([&] { r = ShowMessageBox(text, caption, type, buttons); });
        return r;
    }
    if (buttons == 0) buttons = mbOK;
    // Without an application object no Qt widget can be created, so that case takes the scripted
    // path too.
    if (testing::Scripted() || !QGuiApplication::instance()) {
        testing::Question q;
        q.kind = testing::QuestionKind::Message;
        q.text = text;
        q.caption = caption;
        q.dlgType = type;
        q.buttons = buttons;
        int r = DefaultAnswer(buttons);
        // A box with one real button leaves nothing to choose, so it takes no answer from the
        // queue and counts as answered. mbHelp is masked out first: mbOK | mbHelp counts as 1,
        // mbYesNo as 2.
        if (CountBits(buttons & ~unsigned(mbHelp)) > 1) {
            if (auto a = testing::answers().Take(testing::AnswerKind::Button)) {
                q.answered = true;
                // A Cancel entry is used up and marks the question answered, but r keeps the
                // default, which is mrNo for mbYesNo. With no fitting entry r is the default as
                // well and answered is not set.
                if (a->kind == testing::AnswerKind::Button) r = a->button;
            }
        } else {
            q.answered = true;
        }
        q.result = r;
        testing::Record(q);
        return r;
    }
    return AskUser(text, caption, type, buttons);
}

// Splits at each '|' and pairs label with patterns: "A|*.a;*.b|B|*.c" becomes "A (*.a *.b);;B
// (*.c)". Qt separates patterns by spaces and filters by ";;".
String QtFilter(const String& filter)
{
    if (filter.empty()) return String();
    std::vector<String> parts;
    String cur;
    for (char c : filter) {
        if (c == '|') { parts.push_back(cur); cur.clear(); }
        else cur += c;
    }
    parts.push_back(cur);
    String out;
    // Steps over whole pairs only, so a last label without patterns is dropped: "A|*.a|B" gives
    // just "A (*.a)".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        String patterns = parts[i + 1];
        for (char& c : patterns) if (c == ';') c = ' ';
        if (!out.empty()) out += ";;";
        out += parts[i] + " (" + patterns + ")";
    }
    return out;
}

} // namespace vcl

int MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    (void)helpCtx;
    return vcl::ShowMessageBox(msg, DefaultCaption(type), type, buttons);
}

// Has a single button, so in a scripted run it is recorded but leaves the answer queue alone.
void ShowMessage(const String& msg)
{
    vcl::ShowMessageBox(msg, Application ? Application->Title() : String(), mtCustom, mbOK);
}

// ---- file dialogs ------------------------------------------------------------------------

// A common dialog's scripted answer: takes the next answer of the kind, records the question
// with whether a fitting answer came, and gives that answer (none when it does not fit).
static std::optional<vcl::testing::Answer> TakeDialogAnswer(vcl::testing::Question q, vcl::testing::AnswerKind kind,
                                                     bool (*fits)(const vcl::testing::Answer&) = nullptr)
{
    auto a = vcl::testing::answers().Take(kind);
    // A Cancel entry, or one that fits() turns down, has already left the queue: the question is
    // recorded as answered with result 0, and the caller sees a cancelled dialog.
    const bool ok = a && a->kind == kind && (!fits || fits(*a));
    q.answered = a.has_value();
    q.result = ok ? 1 : 0;
    vcl::testing::Record(q);
    if (!ok) return std::nullopt;
    return a;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), files_(new TStringList) {}
TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute()
{
    using namespace vcl::testing;
    // Cleared before the dialog opens, so after a cancel Files() is empty while FileName() still
    // holds its earlier value.
    files_->Clear();
    if (Scripted()) {
        Question q;
        q.kind = IsSave() ? QuestionKind::SaveFile : QuestionKind::OpenFile;
        q.text = Title();
        q.caption = filter_;
        // An empty list counts as a cancel, which also guarantees that front() below has an
        // element.
        auto a = TakeDialogAnswer(q, AnswerKind::Files, [](const Answer& x) { return !x.files.empty(); });
        if (!a) return false;
        // A single-selection dialog gives one name, whatever the script holds.
        bool multi = !IsSave() && (options_ & ofAllowMultiSelect);
        for (auto& f : a->files) {
            files_->Add(f);
            if (!multi) break;
        }
        fileName_ = a->files.front();
        return true;
    }
    QString dir = QString::fromStdString(initialDir_.empty() ? ExtractFilePath(fileName_) : initialDir_);
    // A preset file name takes the place of the folder as the starting point; the folder is used
    // only when there is no name.
    QString start = fileName_.empty() ? dir : QString::fromStdString(fileName_);
    QString filter = QString::fromStdString(vcl::QtFilter(filter_));
    QStringList filters = filter.split(";;");
    // FilterIndex counts from 1 and the list from 0. An index out of range leaves selected empty,
    // so Qt picks the filter.
    QString selected = filterIndex_ >= 1 && filterIndex_ <= filters.size() ? filters[filterIndex_ - 1] : QString();
    QString title = QString::fromStdString(Title());
    if (IsSave()) {
        QFileDialog::Options opts;
        // Qt asks before overwriting unless told not to, so the flag is the reverse of
        // ofOverwritePrompt.
        if (!(options_ & ofOverwritePrompt)) opts |= QFileDialog::DontConfirmOverwrite;
        QString name = QFileDialog::getSaveFileName(nullptr, title, start, filter, &selected, opts);
        if (name.isEmpty()) return false;
        String n = name.toStdString();
        String ext = defaultExt_;
        if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);   // some callers give ".xml"
        // Only a name without an extension gets the default one: with "xml", "report" becomes
        // "report.xml" and "report.txt" stays as it is.
        if (!ext.empty() && ExtractFileExt(n).empty()) n += "." + ext;
        fileName_ = n;
        files_->Add(n);
    } else if (options_ & ofAllowMultiSelect) {
        QStringList names = QFileDialog::getOpenFileNames(nullptr, title, start, filter, &selected);
        if (names.isEmpty()) return false;
        for (auto& n : names) files_->Add(n.toStdString());
        fileName_ = names.front().toStdString();
    } else {
        QString name = QFileDialog::getOpenFileName(nullptr, title, start, filter, &selected);
        if (name.isEmpty()) return false;
        fileName_ = name.toStdString();
        files_->Add(fileName_);
    }
    // Qt writes the filter the user chose back into selected. Position 1 in the list is stored as
    // FilterIndex 2; a filter that is not found leaves the old index.
    int idx = static_cast<int>(filters.indexOf(selected));
    if (idx >= 0) filterIndex_ = idx + 1;
    return true;
}

// ---- colour, font and print dialogs ------------------------------------------------------

bool TColorDialog::Execute()
{
    using namespace vcl::testing;
    if (Scripted()) {
        Question q;
        q.kind = QuestionKind::Color;
        auto a = TakeDialogAnswer(q, AnswerKind::Color);
        if (a) color_ = a->color;
        return a.has_value();
    }
    QColor c = QColorDialog::getColor(vcl::ToQColor(color_));
    // Qt reports a cancelled colour dialog as an invalid colour; color_ then keeps its value.
    if (!c.isValid()) return false;
    color_ = vcl::FromQColor(c);
    return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(new TFont) {}
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    using namespace vcl::testing;
    if (Scripted()) {
        Question q;
        q.kind = QuestionKind::Font;
        auto a = TakeDialogAnswer(q, AnswerKind::Font);
        if (a) {
            // An empty name or a size of 0 or less keeps that part of the current font, while
            // style and colour are always taken from the answer.
            if (!a->font.name.empty()) font_->SetName(a->font.name);
            if (a->font.size > 0) font_->SetSize(a->font.size);
            font_->SetStyle(a->font.style);
            font_->SetColor(a->font.color);
        }
        return a.has_value();
    }
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, font_->ToQFont());
    if (ok) font_->FromQFont(f);
    return ok;
}

bool TPrintDialog::Execute()
{
    using namespace vcl::testing;
    if (Scripted()) {
        Question q;
        q.kind = QuestionKind::Print;
        // Only mrOk prints. Another button is taken from the queue and recorded with result 0,
        // like a cancel.
        return TakeDialogAnswer(q, AnswerKind::Button, [](const Answer& x) { return x.button == mrOk; })
            .has_value();
    }
    return MessageDlg("Print?", mtConfirmation, mbOKCancel) == mrOk;
}
