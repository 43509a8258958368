// Forms, ownership, scripted dialogs and modal results, conversions, drawing.
#include "platform/vcl/vcl.h"

#include <gtest/gtest.h>
#include <QTimer>
#include <QWindow>
#include <QImage>
#include <QWidget>

using namespace vcl::testing;

namespace {

// Queued answers and recorded questions are global to the process. Clearing them on both sides
// keeps a leftover answer from being taken by the next test, and keeps the asked() indices
// starting at 0.
struct Scripted : ::testing::Test {
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

// Counts deletions so a double delete or a leak shows.
struct Counted : TComponent {
    // Shared by all instances, so a test that compares it sets it to 0 first.
    static inline int deleted = 0;
    explicit Counted(TComponent* owner) : TComponent(owner) {}
    ~Counted() override { ++deleted; }
};

} // namespace

TEST(Application, ExistsWithHiddenWindowAndSettableExeName)
{
    ASSERT_NE(Application, nullptr);
    ASSERT_NE(Application->Widget(), nullptr);
    EXPECT_FALSE(Application->Widget()->isVisible());
    // The assignment compiles only while the application's class converts to TWinControl, so the
    // compiler does the main part of this check.
    TWinControl* asControl = Application;   // the plug-ins take the owner as a windowed control
    EXPECT_EQ(asControl, Application);
    // Application is global, so the old name is kept and put back at the end for later tests.
    String old = Application->ExeName();
    Application->SetExeName("/tmp/host/pexa");
    EXPECT_EQ(Application->ExeName(), "/tmp/host/pexa");
    EXPECT_EQ(ParamStr(0), "/tmp/host/pexa");
    Application->SetExeName(old);
}

TEST(Ownership, OwnerDeletesOwnedOnceAndChildLeavesOwner)
{
    Counted::deleted = 0;
    // The tree has four objects: root owns a and b, and a owns one more. Deleting b makes the
    // count 1, and deleting root then adds root, a and a's child, which gives 4.
    auto* root = new Counted(nullptr);
    auto* a = new Counted(root);
    new Counted(a);
    auto* b = new Counted(root);
    EXPECT_EQ(root->ComponentCount(), 2);
    delete b;   // leaves its owner's list
    EXPECT_EQ(root->ComponentCount(), 1);
    EXPECT_EQ(Counted::deleted, 1);
    delete root;
    EXPECT_EQ(Counted::deleted, 4);
}

TEST(Ownership, FormDeletesControlsWhoseWidgetsQtAlreadyDestroyed)
{
    auto* form = new TForm(Application);
    auto* panel = new TWinControl(form, new QWidget);
    panel->SetParent(form);
    // Owner and parent differ here: form owns inner, while panel is its parent. Deleting panel
    // deletes inner through the parent side, so inner must also leave form's list, or form would
    // delete it a second time.
    auto* inner = new TControl(form, new QWidget);
    inner->SetParent(panel);
    QPointer<QWidget> innerWidget = inner->Widget();
    delete panel;   // a windowed control deletes its children; inner leaves form's list
    EXPECT_TRUE(innerWidget.isNull());
    EXPECT_EQ(form->ComponentCount(), 0);

    auto* other = new TControl(form, new QWidget);
    other->SetParent(form);
    delete other->Widget();   // Qt destroys the widget first
    // The control has noticed the loss of its widget and holds null instead of a dangling pointer,
    // which the deletion of form below relies on.
    EXPECT_EQ(other->Widget(), nullptr);
    delete form;   // deletes `other` without touching its widget again
}

TEST(Ownership, OwnedWindowSurvivesItsOwnerWindow)
{
    auto* owner = new TForm(Application);
    auto* child = new TForm(Application);
    vcl::SetOwnerWindow(child, owner);
    // The owner window is Qt's parent widget, yet the child stays a top-level window. Qt deletes
    // child widgets with their parent, so the child has to be detached before the owner's widget
    // goes.
    EXPECT_EQ(child->Widget()->parentWidget(), owner->Widget());
    EXPECT_TRUE(child->Widget()->isWindow());
    delete owner;
    ASSERT_NE(child->Widget(), nullptr);   // let go, not destroyed with the owner's window
    child->SetCaption("still here");
    delete child;
}

TEST(Ownership, AFormOwnedByAFormOrTheApplicationHasItsOwnersWindow)
{
    auto* owner = new TForm(nullptr);
    auto* owned = new TForm(owner);
    auto* ofApplication = new TForm(Application);
    TComponent component(nullptr);
    // A plain component has no window to hang below, so this form gets no parent widget. The
    // component owns the form and deletes it when the test's scope ends, so there is no delete for
    // it below.
    auto* ofComponent = new TForm(&component);
    EXPECT_EQ(owned->Widget()->parentWidget(), owner->Widget());
    EXPECT_TRUE(owned->Widget()->isWindow());
    EXPECT_EQ(ofApplication->Widget()->parentWidget(), Application->Widget());
    EXPECT_EQ(ofComponent->Widget()->parentWidget(), nullptr);
    owner->Show();
    owned->Show();
    // A widget has a native window handle only after that window was created, here by Show, so the
    // transient parent can be checked no earlier.
    ASSERT_NE(owned->Widget()->windowHandle(), nullptr);
    EXPECT_EQ(owned->Widget()->windowHandle()->transientParent(), owner->Widget()->windowHandle());
    vcl::SetOwnerWindow(owned, owner);   // again: nothing changes
    EXPECT_EQ(owned->Widget()->parentWidget(), owner->Widget());
    // Qt hides a widget when it is reparented with window flags, so a form that is still visible
    // shows that the repeated call did not do that again.
    EXPECT_TRUE(owned->Widget()->isVisible());
    delete owner;   // and the form it owns
    delete ofApplication;
}

TEST(Ownership, FormOfAHiddenOwnerWindowStaysAboveTheShownWindowAboveIt)
{
    // As in the host: the Application's hidden window hangs below the main window.
    QWidget main;
    main.show();
    auto* hiddenOwner = new TForm(nullptr);
    // The Qt::Window flag keeps the owner a top-level window although it now has a parent. It is
    // never shown in this test.
    hiddenOwner->Widget()->setParent(&main, Qt::Window);
    auto* child = new TForm(hiddenOwner);
    vcl::SetOwnerWindow(child, hiddenOwner);
    child->Show();
    ASSERT_NE(child->Widget()->windowHandle(), nullptr);
    // The owner was not shown, so the search goes up the parents: child, then hiddenOwner
    // (hidden), then main (shown), which becomes the transient parent.
    EXPECT_EQ(child->Widget()->windowHandle()->transientParent(), main.windowHandle());
    child->SetBorderStyle(bsDialog);   // new window flags make a new native window
    ASSERT_NE(child->Widget()->windowHandle(), nullptr);
    // The transient parent belongs to the native window, so it has to be set again on the window
    // that the new flags created.
    EXPECT_EQ(child->Widget()->windowHandle()->transientParent(), main.windowHandle());

    // A shown owner is Qt's own transient parent.
    auto* shownOwner = new TForm(nullptr);
    shownOwner->Show();
    auto* second = new TForm(shownOwner);
    vcl::SetOwnerWindow(second, shownOwner);
    second->Show();
    ASSERT_NE(second->Widget()->windowHandle(), nullptr);
    EXPECT_EQ(second->Widget()->windowHandle()->transientParent(), shownOwner->Widget()->windowHandle());
    delete shownOwner;
    // Deleted before main leaves its scope, because main's destructor would otherwise delete the
    // owner's widget as its Qt child. The form called child goes with its owner.
    delete hiddenOwner;
}

TEST(Forms, GeometryCaptionAndAlignment)
{
    TForm form(nullptr);
    form.SetCaption("Progress");
    form.SetClientWidth(248);
    form.SetClientHeight(171);
    EXPECT_EQ(form.ClientWidth(), 248);
    EXPECT_EQ(form.ClientHeight(), 171);
    EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "Progress");

    auto* bottom = new TWinControl(&form, new QWidget);
    bottom->SetParent(&form);
    bottom->SetHeight(38);
    bottom->SetAlign(alBottom);
    auto* fill = new TControl(&form, new QWidget);
    fill->SetParent(&form);
    fill->SetAlign(alClient);
    // The bottom control keeps its height of 38 and takes the full width, so its top is 171 - 38 =
    // 133. The client-aligned control gets what is left, from 0 to 133.
    EXPECT_EQ(bottom->BoundsRect(), TRect(0, 133, 248, 171));
    EXPECT_EQ(fill->BoundsRect(), TRect(0, 0, 248, 133));
    form.SetClientHeight(200);
    // Changing the client height lays the aligned controls out again without a further call: 200 -
    // 38 = 162 is both the new top of one and the new height of the other.
    EXPECT_EQ(bottom->Top(), 162);
    EXPECT_EQ(fill->Height(), 162);

    TControl* c = new TControl(&form, new QWidget);
    c->SetParent(&form);
    c->SetBounds(64, 8, 105, 25);
    // SetBounds takes a width and a height, while the rectangle holds edges: 64 + 105 = 169 and 8
    // + 25 = 33.
    EXPECT_EQ(c->BoundsRect(), TRect(64, 8, 169, 33));
}

// Turned on, automatic sizing fits the client area to the placed controls; aligned controls follow
// the client area, so a form holding only those keeps its size.
TEST(Forms, AutoSizeFitsTheClientAreaToPlacedControls)
{
    TForm form(nullptr);
    form.SetClientWidth(485);
    form.SetClientHeight(569);
    auto* fill = new TControl(&form, new QWidget);
    fill->SetParent(&form);
    fill->SetAlign(alClient);
    form.SetAutoSize(true);
    EXPECT_EQ(form.ClientWidth(), 485);
    EXPECT_EQ(form.ClientHeight(), 569);

    TForm placed(nullptr);
    placed.SetClientWidth(400);
    placed.SetClientHeight(300);
    for (TRect r : {TRect(8, 8, 120, 33), TRect(100, 40, 260, 70)}) {
        auto* c = new TControl(&placed, new QWidget);
        c->SetParent(&placed);
        c->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
    auto* hidden = new TControl(&placed, new QWidget);
    hidden->SetParent(&placed);
    // If hidden controls counted, these bounds would make the client area 900 x 900.
    hidden->SetBounds(0, 0, 900, 900);
    hidden->SetVisible(false);
    placed.SetAutoSize(true);
    EXPECT_TRUE(placed.AutoSize());
    // The result is the furthest right edge and the furthest bottom edge of the visible controls,
    // with no margin added: max(120, 260) = 260 and max(33, 70) = 70. The form shrinks from 400 x
    // 300 to reach it.
    EXPECT_EQ(placed.ClientWidth(), 260);
    EXPECT_EQ(placed.ClientHeight(), 70);
}

TEST(Forms, ShowHideCloseFireEvents)
{
    TForm form(nullptr);
    int shown = 0, closed = 0;
    form.OnShow = [&](TObject*) { ++shown; };
    // The handler picks the action through its reference parameter. With caHide the form object
    // survives, so it can be shown and closed again below.
    form.OnClose = [&](TObject*, TCloseAction& a) { ++closed; a = caHide; };
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(form.Widget()->isVisible());
    // Showing a form that is already visible must not fire OnShow again, so the count stays at 1.
    form.Show();
    EXPECT_EQ(shown, 1);
    form.Close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(form.Visible());

    bool allow = false;
    // The handler captures allow by reference, so changing the variable later changes its answer:
    // the first Close is refused and leaves the form visible, the second goes through.
    form.OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    form.Show();
    form.Close();
    EXPECT_TRUE(form.Visible());
    allow = true;
    form.Close();
    EXPECT_FALSE(form.Visible());
}

TEST(Forms, CaFreeReleasesFromTheEventLoop)
{
    Counted::deleted = 0;
    auto* form = new TForm(Application);
    // The owned component stands witness for the form: the form pointer may not be touched once
    // the form is freed, but the static counter may be read.
    new Counted(form);
    form->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    form->Show();
    form->Close();
    // Close must return before the form is deleted, since the form's own code is still on the call
    // stack. The deletion waits for the next round of events.
    EXPECT_EQ(Counted::deleted, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Counted::deleted, 1);
}

TEST(Forms, AModalRunEndsWhenItsFormIsReleasedMeanwhile)
{
    // The window system's modal loop (not the scripted answers): the form goes while it runs.
    vcl::testing::SetScripted(false);
    auto* form = new TForm(nullptr);
    // A QPointer turns null when its widget is destroyed, so the test can ask about it after form
    // itself has become a dangling pointer.
    QPointer<QWidget> widget = form->Widget();
    // A zero timer fires once an event loop runs, which here is the one inside ShowModal, so the
    // release arrives in the middle of the modal run.
    QTimer::singleShot(0, [form] { form->Release(); });
    // No modal result was set before the form went, so the run reports a cancel. ShowModal must
    // get this value without reading the freed form.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    vcl::testing::SetScripted(std::nullopt);
    EXPECT_TRUE(widget.isNull());
}

TEST(Forms, ScreenCenterPosition)
{
    // A fixed screen size makes the expected position exact. Halves are rounded down: the left is
    // 512 - 150 = 362 and the top is 384 - 100 = 284.
    Screen->SetSize(1025, 769);
    TForm form(nullptr);
    form.SetBounds(0, 0, 301, 201);
    form.SetPosition(poScreenCenter);
    form.Show();
    EXPECT_EQ(form.Left(), 512 - 150);
    EXPECT_EQ(form.Top(), 384 - 100);
    // Zeros give up the fixed size, after which the width is positive again. Screen is global, so
    // later tests depend on this.
    Screen->SetSize(0, 0);
    EXPECT_GT(Screen->Width(), 0);
}

TEST_F(Scripted, MessageDlgTakesQueuedButtonAndRecords)
{
    answers().Button(mrYes);
    EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, mbYesNo, 0), mrYes);
    // With an empty queue a box answers with its most cautious button: No where there are Yes and
    // No, Cancel where there is one, and OK where that is the sole button.
    EXPECT_EQ(MessageDlg("Again?", mtConfirmation, mbYesNo, 0), mrNo);   // nothing queued: No
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, mbYesNoCancel), mrCancel);
    EXPECT_EQ(MessageDlg("Done", mtInformation, mbOK), mrOk);
    ASSERT_EQ(asked().size(), 4u);
    EXPECT_EQ(asked()[0].text, "Overwrite?");
    // The answered flag tells a queued answer from a default one, which the returned button alone
    // cannot do.
    EXPECT_TRUE(asked()[0].answered);
    EXPECT_EQ(asked()[1].dlgType, mtConfirmation);
    EXPECT_FALSE(asked()[1].answered);
    EXPECT_EQ(asked()[3].buttons, unsigned(mbOK));
}

TEST_F(Scripted, SingleButtonBoxLeavesAnswersForTheRealQuestion)
{
    answers().Button(mrNo);
    MessageDlg("note", mtWarning, mbOK);
    // A box with one button leaves no choice, so it does not use up the queued No. The two-button
    // question below takes it.
    EXPECT_EQ(answers().Size(), 1u);
    EXPECT_EQ(MessageDlg("sure?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_TRUE(answers().Empty());
}

TEST_F(Scripted, ExceptionLeavingAHandlerIsReportedNotFatal)
{
    struct Cases { std::function<void()> thrower; String text; };
    // The cases differ in what is thrown. Exceptions derived from std::logic_error and
    // EConvertError report their what() text, a thrown string literal is the text itself, and the
    // int carries no text and gets a fixed one.
    const Cases cases[] = {
        {[] { throw std::logic_error("Calc thread is already running"); }, "Calc thread is already running"},
        {[] { throw "IlligalIndex"; }, "IlligalIndex"},
        {[] { throw EConvertError("'x' is not a valid integer value"); }, "'x' is not a valid integer value"},
        {[] { throw 42; }, "Unknown exception"},
    };
    TControl c(nullptr, new QWidget);
    for (auto& tc : cases) {
        // Clears the record of the previous case, so that exactly one entry is expected and index
        // 0 belongs to this case.
        Reset();
        c.OnClick = [&](TObject*) { tc.thrower(); };
        EXPECT_NO_THROW(c.Click());
        ASSERT_EQ(asked().size(), 1u) << tc.text;
        EXPECT_EQ(asked()[0].text, tc.text);
        EXPECT_EQ(asked()[0].dlgType, mtError);
    }
}

TEST_F(Scripted, ShowModalRunsCallbackAndReturnsItsResult)
{
    TForm form(nullptr);
    form.SetCaption("Settings");
    String seen;
    form.OnShow = [&](TObject*) { seen = "shown"; };
    // The callback plays the user. It runs while the form is visible, and what it returns becomes
    // the modal result that closes the form.
    answers().Modal([&](TForm* f) {
        EXPECT_EQ(f, &form);
        EXPECT_TRUE(f->Visible());
        return mrOk;
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(seen, "shown");
    EXPECT_FALSE(form.Visible());

    // The form still holds mrOk from the first run. Getting mrCancel here shows that an old result
    // does not leak into a new run.
    EXPECT_EQ(form.ShowModal(), mrCancel);   // nothing queued
    ASSERT_EQ(asked().size(), 2u);
    // A modal run is recorded like a question, with the form's caption as its text, even when no
    // answer was queued.
    EXPECT_EQ(asked()[1].kind, QuestionKind::Modal);
    EXPECT_EQ(asked()[1].text, "Settings");
    EXPECT_FALSE(asked()[1].answered);
}

TEST_F(Scripted, ShowModalRefusedCloseMovesToNextAnswer)
{
    TForm form(nullptr);
    int tries = 0;
    // The first callback makes tries 1 and asks for mrOk through the form, but the query refuses
    // because 1 < 2. The next answer is then taken, tries becomes 2, the close is allowed and the
    // run returns mrYes. The refused mrOk must not survive.
    form.OnCloseQuery = [&](TObject*, bool& can) { can = tries >= 2; };
    answers().Modal([&](TForm* f) { ++tries; f->SetModalResult(mrOk); return mrNone; });
    answers().Modal([&](TForm*) { ++tries; return mrYes; });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_EQ(tries, 2);
}

TEST_F(Scripted, FileDialogsTakeNamesOrCancel)
{
    TOpenDialog dlg(nullptr);
    dlg.SetFilter("Text (*.txt)|*.txt|All (*.*)|*.*");
    // The flag is added to the options already set. Without it the dialog would keep just the
    // first of the queued names.
    dlg.SetOptions(dlg.Options() | ofAllowMultiSelect);
    answers().Files({"/tmp/a.txt", "/tmp/b.txt"});
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName(), "/tmp/a.txt");
    ASSERT_EQ(dlg.Files()->Count(), 2);
    EXPECT_EQ(dlg.Files()->Strings(1), "/tmp/b.txt");

    TSaveDialog save(nullptr);
    answers().Cancel();
    // Both calls return false, but for different reasons: the first takes the queued cancel and
    // counts as answered, while the second finds the queue empty and does not.
    EXPECT_FALSE(save.Execute());
    EXPECT_FALSE(save.Execute());
    ASSERT_EQ(asked().size(), 3u);
    EXPECT_EQ(asked()[0].kind, QuestionKind::OpenFile);
    EXPECT_EQ(asked()[1].kind, QuestionKind::SaveFile);
    EXPECT_TRUE(asked()[1].answered);
    EXPECT_FALSE(asked()[2].answered);
    // Label and patterns come in pairs split by '|'. A pattern list in the label's own brackets is
    // dropped, the real patterns are put in brackets with ';' turned into a space, and the pairs
    // are joined with ';;'.
    EXPECT_EQ(vcl::QtFilter("Text (*.txt)|*.txt;*.log|All|*.*"), "Text (*.txt) (*.txt *.log);;All (*.*)");
}

TEST_F(Scripted, AnswerOfWrongKindStaysQueued)
{
    answers().File("/tmp/x");
    // A file name cannot answer a message box, so the box falls back to No and the name stays at
    // the head of the queue for the open dialog below.
    EXPECT_EQ(MessageDlg("q?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(answers().Size(), 1u);
    TOpenDialog dlg(nullptr);
    EXPECT_TRUE(dlg.Execute());
}

TEST(SysUtils, ConversionsAndTheirErrors)
{
    // Blanks on both sides, a leading sign and a missing digit before the point are accepted.
    struct { String in; double out; } floats[] = {
        {"1.5", 1.5}, {" -2e3 ", -2000.0}, {"+0.25", 0.25}, {"7", 7.0}, {".5", 0.5}};
    for (auto& f : floats) EXPECT_DOUBLE_EQ(StrToFloat(f.in), f.out) << f.in;
    // The whole text has to be a finite number: a valid start such as "1.5x" or "1e" is not
    // enough, and "inf" and "nan" are refused although the C library's parser would take them.
    for (String bad : {"abc", "", "1.5x", "inf", "nan", "--1", "1e"}) {
        try {
            StrToFloat(bad);
            // Reached only when nothing was thrown, so a text that is wrongly accepted fails the
            // test by name.
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(String(e.what()), "'" + bad + "' is not a valid floating point value");
        }
    }
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -7"), -7);
    // Both '$' and "0x" introduce hexadecimal digits, so $1F is 16 + 15 = 31. The prefix without
    // digits is an error, as the list below checks.
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    // Integers are stricter than floats about blanks: " -7" passes, but "12 " with a trailing
    // blank does not. The value 2147483648 is one above the largest 32-bit integer and must fail
    // instead of wrapping round.
    for (String bad : {"abc", "1.5", "", "99999999999", "2147483648", "12 ", "--1", "+-1", "$", "0x"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(String(e.what()), "'" + bad + "' is not a valid integer value");
        }
    }
}

TEST(SysUtils, FloatTextsAndFileNames)
{
    // The text carries at most 15 significant digits. 123456789012345 has exactly 15 and is
    // written plainly, 1E15 would need 16 and switches to an exponent, and a third ends after
    // fifteen 3s. Exponents have no plus sign and no leading zeros.
    struct { double v; const char* text; } cases[] = {
        {0.1, "0.1"}, {1.0, "1"}, {-2.5, "-2.5"}, {1e20, "1E20"}, {1.5e-7, "1.5E-7"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1.0 / 3.0, "0.333333333333333"}};
    for (auto& c : cases) EXPECT_EQ(FloatToStr(c.v), c.text) << c.v;
    EXPECT_EQ(FloatToStrF(3.14159, ffFixed, 15, 2), "3.14");
    EXPECT_EQ(FormatFloat("0.000", 2.5), "2.500");
    EXPECT_EQ(FormatFloat("0.00E+00", 12345.0), "1.23E+04");
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(Sprintf("%ld/%ld", 37L, 120L), "37/120");
    // The length of 300 shows that a long result is not cut off.
    EXPECT_EQ(Sprintf("%s", String(300, 'x').c_str()).size(), 300u);
    EXPECT_EQ(Trim("  a b \t"), "a b");

    EXPECT_EQ(ExtractFileName("/a/b/c.xml"), "c.xml");
    // A backslash separates folders as well as a slash does, so Windows paths are split on this
    // platform too.
    EXPECT_EQ(ExtractFileName("C:\\Host\\x.tif"), "x.tif");
    EXPECT_EQ(ExtractFilePath("/a/b/c.xml"), "/a/b/");
    // The dot belongs to the folder name. An extension is looked for after the last separator,
    // which is also why ChangeFileExt appends to "/a.b/c" below and does not cut at ".b".
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
    EXPECT_EQ(ExtractFileExt("/a/b/c.tar.gz"), ".gz");
    EXPECT_EQ(ChangeFileExt("/a/b/c.xml", ".tif"), "/a/b/c.tif");
    EXPECT_EQ(ChangeFileExt("/a.b/c", ".tif"), "/a.b/c.tif");
    EXPECT_EQ(ExtractFileName("a:b"), "a:b");   // ':' never splits
}

TEST(Strings, ListOperations)
{
    TStringList l;
    // CR LF counts as one line break, and a lone LF or a lone CR as one each, which gives four
    // lines and no empty ones.
    l.SetText("one\r\ntwo\nthree\rfour");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[3], "four");
    EXPECT_EQ(l.IndexOf("three"), 2);
    l.Delete(0);
    l.Insert(0, "zero");
    // The text is rebuilt with LF after each line, the last included, so the mixed breaks of the
    // input are not kept.
    EXPECT_EQ(l.Text(), "zero\ntwo\nthree\nfour\n");
    EXPECT_THROW(l.Strings(9), Exception);
    TStringList sorted;
    // Sorting is turned on before the first Add, so each string goes to its ordered place and not
    // to the end.
    sorted.SetSorted(true);
    for (auto s : {"c", "a", "b"}) sorted.Add(s);
    EXPECT_EQ(sorted.CommaText(), "a,b,c");
}

TEST(Canvas, DrawsIntoBitmap)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(20, 10);
    // A bitmap that was just sized starts out white, which the later checks for untouched pixels
    // depend on.
    EXPECT_EQ(bmp.Canvas()->Pixels(3, 3), clWhite);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(bmp.Canvas()->Pixels(9, 9), clRed);
    EXPECT_EQ(bmp.Canvas()->Pixels(10, 9), clWhite);   // right edge exclusive
    bmp.Canvas()->Pen()->SetColor(clBlue);
    bmp.Canvas()->MoveTo(0, 5);
    bmp.Canvas()->LineTo(19, 5);
    EXPECT_EQ(bmp.Canvas()->Pixels(15, 5), clBlue);
    bmp.Canvas()->SetPixels(12, 1, RGB(10, 20, 30));
    EXPECT_EQ(bmp.Canvas()->Pixels(12, 1), RGB(10, 20, 30));
    // pf24bit scan lines hold B, G, R bytes.
    const unsigned char* row = bmp.ScanLine(1);
    // The pixel at x = 12 starts at byte 12 * 3 = 36. RGB(10, 20, 30) has blue 30, which comes
    // first, and red 10, which comes last.
    EXPECT_EQ(row[12 * 3 + 0], 30);
    EXPECT_EQ(row[12 * 3 + 2], 10);
    // Outside the bitmap the result is -1, which no RGB value equals, so a caller can tell it from
    // a colour.
    EXPECT_EQ(bmp.Canvas()->Pixels(-1, 0), -1);
    EXPECT_GT(bmp.Canvas()->TextWidth("Progress"), 0);
    bmp.Canvas()->TextOut(0, 0, "中断");   // Japanese text renders without crashing
}

TEST(Canvas, RectangleOutlineAndFill)
{
    TBitmap bmp;
    bmp.SetSize(10, 10);
    TCanvas* c = bmp.Canvas();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clYellow);
    // The right and bottom edges are exclusive for the outline as well: its last pixels lie at 8,
    // and (9, 9) keeps the white background.
    c->Rectangle(1, 1, 9, 9);
    EXPECT_EQ(c->Pixels(1, 1), clBlack);
    EXPECT_EQ(c->Pixels(8, 8), clBlack);
    EXPECT_EQ(c->Pixels(9, 9), clWhite);
    EXPECT_EQ(c->Pixels(4, 4), clYellow);
}

TEST(Canvas, XorPenDrawsAndErases)
{
    for (TPixelFormat pf : {pf24bit, pf32bit}) {
        TBitmap bmp;
        bmp.SetPixelFormat(pf);
        bmp.SetSize(10, 10);
        TCanvas* c = bmp.Canvas();
        c->Brush()->SetColor(clBlack);
        c->FillRect(Rect(0, 0, 10, 10));
        c->Pen()->SetColor(clWhite);
        // XOR with white flips each colour bit: black 000000 becomes FFFFFF, and the same line
        // drawn again turns FFFFFF back into 000000.
        c->Pen()->SetMode(pmXor);
        c->MoveTo(0, 4);
        c->LineTo(9, 4);
        EXPECT_EQ(c->Pixels(5, 4), clWhite) << pf;
        // LineTo moves the current point to the line's end, so the pen has to go back to the start
        // to cover the same pixels.
        c->MoveTo(0, 4);
        c->LineTo(9, 4);
        EXPECT_EQ(c->Pixels(5, 4), clBlack) << pf;
    }
}

TEST(Canvas, FontHeightsInPixelsAndRotatedText)
{
    TBitmap bmp;
    bmp.SetSize(120, 120);
    TCanvas* c = bmp.Canvas();
    c->Font()->SetName("Times New Roman");
    c->Font()->SetHeight(-12);   // character height
    EXPECT_EQ(c->Font()->ToQFont().pixelSize(), 12);
    EXPECT_EQ(c->Font()->Height(), -12);
    // At 96 pixels per inch, 12 pixels are 12 * 72 / 96 = 9 points. The other way, the 10 points
    // set below are 13.33 pixels, which is stored as -13.
    EXPECT_EQ(c->Font()->Size(), 9);
    c->Font()->SetHeight(13);    // cell height
    EXPECT_NEAR(c->TextHeight("Ag"), 13, 1);
    c->Font()->SetSize(10);      // points again
    EXPECT_EQ(c->Font()->Height(), -13);

    c->Font()->SetHeight(-14);
    // The angle is in tenths of a degree, so 900 is a quarter turn.
    c->Font()->SetOrientation(900);
    // A clear brush leaves the background behind the text unpainted, so the scan below finds the
    // ink of the glyphs alone.
    c->Brush()->SetStyle(bsClear);
    // Measured with the rotation already set, and still the length along the text. That is why it
    // can be compared with the vertical extent of the ink.
    int w = c->TextWidth("HHHHHH");
    c->TextOut(20, 100, "HHHHHH");   // reads upwards from its lower-left corner
    // The limits start inside out, so the first dark pixel sets all four. If nothing is drawn,
    // bottom stays -1 and the assertion after the loops stops the test.
    int top = 120, bottom = -1, left = 120, right = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (GetRValue(c->Pixels(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_LE(bottom, 100);
    // The text starts at y = 100 and runs upwards, so 100 - top is its drawn length. Side bearings
    // and smoothing explain the 3 pixels of tolerance.
    EXPECT_NEAR(100 - top, w, 3);
    EXPECT_GE(left, 20);
    EXPECT_LE(right, 20 + 16);
}

TEST(Forms, TitleBarButtonsFollowBorderStyleAndIcons)
{
    // Each row gives the style, the icons asked for and the buttons expected. Without biSystemMenu
    // there are none, and the dialog and tool window styles drop minimize and maximize even when
    // the icons ask for them.
    const struct {
        TFormBorderStyle style;
        TBorderIcons icons;
        bool close, minimize, maximize;
    } cases[] = {
        {bsSingle, biSystemMenu | biMinimize, true, true, false},
        {bsSizeable, biSystemMenu | biMinimize | biMaximize, true, true, true},
        {bsSizeable, biMinimize | biMaximize, false, false, false},   // no system menu: no boxes
        {bsSingle, 0, false, false, false},
        {bsDialog, biSystemMenu | biMinimize | biMaximize, true, false, false},
        {bsDialog, 0, false, false, false},
        {bsToolWindow, biSystemMenu | biMinimize, true, false, false},
        {bsSizeToolWin, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", icons " << c.icons);
        TForm form(nullptr);
        form.SetBorderStyle(c.style);
        form.SetBorderIcons(c.icons);
        const Qt::WindowFlags f = form.Widget()->windowFlags();
        EXPECT_TRUE(f & Qt::CustomizeWindowHint);   // only the buttons asked for
        EXPECT_TRUE(f & Qt::WindowTitleHint);
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.close);
        EXPECT_EQ(bool(f & Qt::WindowSystemMenuHint), c.close);
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimize);
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.maximize);
    }
    TForm dialog(nullptr);
    dialog.SetBorderStyle(bsDialog);
    // The mask cuts off the hint bits, so the window type can be compared as a whole. Testing
    // single bits would not do, because Qt::Dialog contains the Qt::Window bit.
    EXPECT_EQ(dialog.Widget()->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    // A border the user cannot drag: the size the code gives, which the code still changes.
    dialog.SetBounds(10, 20, 300, 200);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog.Widget()->minimumSize(), QSize(300, 200));
    EXPECT_EQ(dialog.Widget()->maximumSize(), QSize(300, 200));
    dialog.SetClientHeight(150);
    EXPECT_EQ(dialog.Height(), 150);
    // The limits have to move along with a size set by code. If they stayed at 200, Qt would not
    // let the height become 150.
    EXPECT_EQ(dialog.Widget()->maximumSize(), QSize(300, 150));
    dialog.SetBorderStyle(bsSizeable);
    // Going back to a sizeable border lifts both limits: 0 and QWIDGETSIZE_MAX are Qt's values for
    // no limit.
    EXPECT_EQ(dialog.Widget()->minimumSize(), QSize(0, 0));
    EXPECT_EQ(dialog.Widget()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    dialog.SetBorderStyle(bsNone);
    EXPECT_TRUE(dialog.Widget()->windowFlags() & Qt::FramelessWindowHint);
}

TEST(Forms, TheWindowManagersCloseRequestHidesOnlyAFormWithASystemMenu)
{
    for (TBorderIcons icons : {TBorderIcons(biSystemMenu | biMinimize), TBorderIcons(0)}) {
        const bool refused = !(icons & biSystemMenu);
        SCOPED_TRACE(refused ? "no system menu" : "system menu");
        TForm form(nullptr);
        form.SetBorderIcons(icons);
        int closes = 0;
        // The handler leaves the action alone, so the visibility checks below see the default one,
        // which hides the form.
        form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
        form.Show();
        ASSERT_NE(form.Widget()->windowHandle(), nullptr);
        form.Widget()->windowHandle()->close();   // the path of the window manager's request
        // Without a system menu the request is turned down before OnClose is called, so the form
        // stays visible and the count stays 0.
        EXPECT_EQ(form.Visible(), refused);
        EXPECT_EQ(form.Widget()->isVisible(), refused);
        EXPECT_EQ(closes, refused ? 0 : 1);
        form.Close();   // the form's own close still hides it
        EXPECT_FALSE(form.Widget()->isVisible());
    }
}

TEST(Forms, OwnerCentre)
{
    TForm owner(nullptr);
    owner.SetBounds(100, 50, 400, 300);
    auto* dlg = new TForm(&owner);
    dlg->SetBounds(0, 0, 200, 100);
    // The owner is never shown in this test, so the centring works from its bounds alone.
    dlg->SetPosition(poOwnerFormCenter);
    dlg->Show();
    // The owner's centre lies at (100 + 200, 50 + 150) = (300, 200). Taking off half of the
    // dialog's 200 x 100 gives a left of 200 and a top of 150.
    EXPECT_EQ(dlg->Left(), 100 + 200 - 100);
    EXPECT_EQ(dlg->Top(), 50 + 150 - 50);
    EXPECT_TRUE(dlg->Widget()->isWindow());
}

TEST_F(Scripted, SingleSelectionDialogTakesOneName)
{
    TOpenDialog dlg(nullptr);
    // Two names are queued but ofAllowMultiSelect is not set, so the dialog keeps the first and
    // drops the second.
    answers().Files({"/tmp/a.txt", "/tmp/b.txt"});
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.Files()->Count(), 1);
    EXPECT_EQ(dlg.FileName(), "/tmp/a.txt");
}
