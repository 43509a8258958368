// Scripted answers for dialogs, message boxes and modal forms.
// With the offscreen platform (QT_QPA_PLATFORM=offscreen) nothing waits for a user: every
// question takes its answer from answers(), front first, and is recorded in asked().
//  - MessageDlg / MessageBox / ShowMessage / the default exception report: a Button answer.
//    A box with a single button (OK) never takes an answer; it is only recorded.
//  - TOpenDialog / TSaveDialog: a Files answer (FileName = first name, Files = all of them with
//    ofAllowMultiSelect, else the first). Names are taken as given (no DefaultExt is added).
//  - TForm::ShowModal: a Modal answer, a callback that gets the form, sets its controls (or
//    clicks its buttons) and returns the modal result; returning mrNone takes the form's
//    ModalResult, and when that is mrNone too the next answer is used. OnCloseQuery refusing
//    to close also moves on to the next answer.
//  - TColorDialog: a Color answer; TFontDialog: a FontAnswer; TPrintDialog: a Button answer.
//  - Cancel(): cancels whatever question comes next.
// With no fitting answer at the front the question is answered Cancel (a box: Cancel, else No,
// else OK; a dialog: Execute false; a modal form: mrCancel) and recorded unanswered; the
// unfitting answer stays queued.
#pragma once

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Graphics.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TForm;

namespace vcl::testing {

enum class AnswerKind { Button, Files, Modal, Color, Font, Cancel };
enum class QuestionKind { Message, OpenFile, SaveFile, Modal, Color, Font, Print, Help };

struct FontAnswer {
    String name;
    int size = 0;
    unsigned style = 0;
    TColor color = clBlack;
};

struct Answer {
    AnswerKind kind = AnswerKind::Cancel;
    int button = 0;                            // mrOk, mrYes, mrNo, mrCancel …
    std::vector<String> files;
    std::function<int(TForm*)> modal;
    TColor color = clBlack;
    FontAnswer font;
};

class AnswerQueue {
public:
    AnswerQueue& Button(int modalResult);
    AnswerQueue& File(const String& name);
    AnswerQueue& Files(const std::vector<String>& names);
    AnswerQueue& Modal(std::function<int(TForm*)> callback);
    AnswerQueue& Color(TColor c);
    AnswerQueue& Font(const FontAnswer& f);
    AnswerQueue& Cancel();
    bool Empty() const;
    size_t Size() const;
    void Clear();
    // Takes the front answer when it is of the given kind (or a Cancel).
    std::optional<Answer> Take(AnswerKind kind);

private:
    std::deque<Answer> queue_;
};

struct Question {
    QuestionKind kind = QuestionKind::Message;
    String text;          // message text; dialog title; form caption
    String caption;       // box caption; dialog filter
    int dlgType = 0;      // TMsgDlgType of a message
    unsigned buttons = 0; // TMsgDlgButtons of a message
    bool answered = false;
    int result = 0;       // modal result given (boxes, forms), 1/0 for dialogs
};

AnswerQueue& answers();
std::vector<Question>& asked();
// Clears the queue and the record.
void Reset();
// True when questions are answered from the queue: the offscreen platform, unless overridden.
bool Scripted();
void SetScripted(std::optional<bool> forced);
// Records a question (used by the layer).
void Record(const Question& q);

} // namespace vcl::testing
