/*
 * Plays a user's session with the ZORV plug-in: it loads the plug-in into a host model, presses
 * the buttons of its forms in turn, and leaves a timed report line and pictures for the stages.
 * Answers to dialogs are queued before the click that opens them, and the messages shown are read
 * from a record afterwards. The stages build on one another, from cluster, emitted wave, potential
 * and phase shifts to scattering and hologram, so their order matters. A failed check throws,
 * which skips the remaining stages and makes RunFormsDemo return 1.
 */
#include "examples/forms_demo.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/host_model.h"
#include "host/plugin_loader.h"
#include "platform/vcl/vcl.h"

namespace {

// Compared in full with the titles of the host's menu entries; a different title in the plug-in
// makes the first stage fail with "no Zorv2 entry".
const char* const kZorv2Title = "ZORV (Simulation for holography)";

// The plug-in's objects are reached as a user reaches them: by the names of its windows and
// controls (the forms live inside the plug-in library; the form layer is shared).
TForm* FindForm(const std::string& name)
{
    // The first form with the name wins. A missing form throws instead of giving null, so callers
    // use the result without a check.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Name() == name) return Screen->Forms(i);
    throw std::runtime_error("no form " + name);
}

// Used for the graph window, which the stages look up by the caption a user sees. The text must
// match exactly, and a missing window throws here too.
TForm* FindFormByCaption(const std::string& caption)
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Caption() == caption) return Screen->Forms(i);
    throw std::runtime_error("no form " + caption);
}

// Tells whether a message with exactly this text is on the record. It neither throws nor changes
// the record; a message removed by TakeMessage no longer counts.
bool Asked(const std::string& text)
{
    for (const auto& q : vcl::testing::asked())
        if (q.kind == vcl::testing::QuestionKind::Message && q.text == text) return true;
    return false;
}

// Searches the components of one owner by name and class. A component of the right name but
// another class is passed over, and a search without a result throws with both names, so a renamed
// control is easy to trace. The pointer is only borrowed from the owner.
template <class T>
T* Find(TComponent* owner, const std::string& name)
{
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (owner->Components(i)->Name() == name)
            if (T* c = dynamic_cast<T*>(owner->Components(i))) return c;
    throw std::runtime_error("no control " + name + " in " + owner->Name());
}

// Carries the session: it times the stages, keeps the event loop turning while timers and workers
// finish, saves pictures and checks the recorded messages. The application and the terminal are
// borrowed, so both must outlive the object.
class Road {
public:
    Road(QApplication& app, const std::filesystem::path& folder, FILE* terminal)
        : app_(app), folder_(folder), terminal_(terminal)
    {
        // The folder must exist by now; RunFormsDemo creates it before it constructs the Road. An
        // earlier report of the same name is emptied.
        report_.open(folder / "forms_demo.txt", std::ios::trunc);
    }

    // Runs one stage and writes its line with its time; a failure ends the road.
    void Stage(const std::string& name, const std::function<std::string()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        // The work runs before anything is written. If it throws, its line is missing and the
        // report ends with the last stage that succeeded.
        const std::string detail = work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The buffer limits a line to 511 characters; a longer detail is cut off in the report and
        // on the terminal alike. A stage of 3.5 seconds begins with "[   3.50 s]".
        char line[512];
        std::snprintf(line, sizeof line, "[%7.2f s] %-28s %s", seconds, name.c_str(), detail.c_str());
        report_ << line << "\n";
        // Flushed after each stage, so that the finished lines are on file even if a later stage
        // brings the whole program down.
        report_.flush();
        std::fprintf(terminal_, "%s\n", line);
        std::fflush(terminal_);
    }

    // Lets the forms' timers and the workers run until done() holds.
    void WaitFor(const std::function<bool()>& done, double seconds = 600)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds costs only the final
        // settling time, and one that never holds throws after the given seconds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) throw std::runtime_error("timed out");
            // Timers fire only while this thread handles events. Sleeping alone would leave a
            // condition on a timer unfulfilled until the time runs out.
            app_.processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A short extra turn of the event loop handles repaints and other events still waiting
        // when the condition came true, before the caller takes a picture.
        Settle(50);
    }

    // Handles events for a fixed time, with no condition and no failure. It is used where nothing
    // tells that a form has finished drawing.
    void Settle(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app_.processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string Picture(TForm* form, const std::string& name)
    {
        const std::filesystem::path file = folder_ / (name + ".png");
        // The widget is rendered into a pixmap by Qt itself, so other windows in front of it do
        // not appear in the picture. A file of the same name is replaced.
        if (!form->Widget()->grab().save(QString::fromStdString(file.string()), "PNG"))
            throw std::runtime_error("cannot write " + file.string());
        return file.filename().string();
    }

    std::string Picture(TBitmap* bitmap, const std::string& name)
    {
        const std::filesystem::path file = folder_ / (name + ".png");
        // A null bitmap counts as a failed write, so callers can pass the result of GetBitmap
        // straight on.
        if (!bitmap || !bitmap->ToQImage().save(QString::fromStdString(file.string()), "PNG"))
            throw std::runtime_error("cannot write " + file.string());
        return file.filename().string();
    }

    // Fails the road when the plug-in showed a message on the way (its forms show failures so).
    void CheckNoMessage()
    {
        // Looks through the whole record, not only the current stage, so a message left over from
        // an earlier stage fails here as well. Two exact texts are let through; other expected
        // messages must first be removed with TakeMessage. Questions of other kinds, such as file
        // dialogs, are ignored.
        for (const auto& q : vcl::testing::asked())
            if (q.kind == vcl::testing::QuestionKind::Message && q.text != "Calculation is finished. Please Load scattering." &&
                q.text != "Clear Graph?")
                throw std::runtime_error("the plug-in said: " + q.text);
    }

    // Takes an expected message off the record, so that CheckNoMessage passes it; fails the road
    // when the plug-in did not show it.
    void TakeMessage(const std::string& text)
    {
        // Held by reference, because the erase below has to change the record itself and not a
        // copy.
        auto& asked = vcl::testing::asked();
        for (auto q = asked.begin(); q != asked.end(); ++q)
            if (q->kind == vcl::testing::QuestionKind::Message && q->text == text) {
                // Only the first match goes. If the plug-in showed the text twice, the second
                // entry stays on the record. The erase invalidates the iterator, hence the
                // immediate return.
                asked.erase(q);
                return;
            }
        throw std::runtime_error("the plug-in did not say: " + text);
    }

private:
    QApplication& app_;
    std::filesystem::path folder_;
    FILE* terminal_;
    std::ofstream report_;
};

// The outside calculation program, from cmd/ beside the host program with its tmp/ as working
// folder: the scattering run, its result loaded with "Load scattering", and the hologram run on
// that file.
void OutsideProgramStages(Road& road, HostModel& model, const std::filesystem::path& folder)
{
    TForm* menu = FindForm("FMMainMenu");
    auto press = [&](TComponent* owner, const std::string& button) { Find<TButton>(owner, button)->Click(); };

    const std::filesystem::path commandLineResult = folder / "scattering_commandline.xml_sf";
    road.Stage("Scattering by commandline", [&] {
        press(menu, "Button5");
        TForm* form = FindForm("FMCalcScatteringParameter");
        Find<TComboBox>(form, "ComboBox1")->SetItemIndex(0);   // SINGLE
        // An old result is deleted first, so that the existence check below proves that this run
        // wrote the file. Deleting a file that is not there is no error.
        std::filesystem::remove(commandLineResult);
        // Queued before the click, since the file dialog opens while the click is being handled.
        vcl::testing::answers().File(commandLineResult.string());
        press(form, "BitBtn1");
        // No wait stands between the click and this line: the message must be on the record as
        // soon as the click returns. CheckNoMessage would let this text pass, but taking it also
        // demands that it was shown.
        road.TakeMessage("Calculation is finished. Please Load scattering.");
        road.CheckNoMessage();
        if (!std::filesystem::exists(commandLineResult)) throw std::runtime_error("no result file");
        vcl::testing::answers().File(commandLineResult.string());
        press(menu, "Button8");   // Load scattering
        // The timer of the menu is the sign of progress: loading counts as finished once it is
        // disabled.
        TTimer* timer = Find<TTimer>(menu, "Timer1");
        road.WaitFor([&] { return !timer->Enabled(); });
        // "Loaded." is not among the texts CheckNoMessage lets through, so it has to be taken
        // before that check.
        road.TakeMessage("Loaded.");
        road.CheckNoMessage();
        return commandLineResult.filename().string() + " loaded";
    });

    // The hologram run of the outside program on that file: two new windows read from its
    // result files in tmp/.
    road.Stage("Hologram by commandline", [&] {
        press(menu, "Button9");
        TForm* form = FindForm("FMViewScatteringData");
        TPageControl* projections = Find<TPageControl>(form, "PageControl2");
        // The cylindrical page is brought up only for its picture; page 0 is chosen again before
        // the run is started.
        projections->SetActivePageIndex(4);   // Equidistant cylindrical
        road.Settle(50);
        const std::string cylindrical = road.Picture(form, "30_hologram_form_commandline_cylindrical");
        projections->SetActivePageIndex(0);   // Azimuthal equidistant
        road.Settle(50);
        const std::string picture = road.Picture(form, "30_hologram_form_commandline");
        // A copy from before the click; the comparison with the list afterwards shows how many
        // windows the run opened.
        const std::vector<int> before = model.GetWindowList();
        vcl::testing::answers().File(commandLineResult.string());
        press(form, "Button5");
        road.CheckNoMessage();
        const std::vector<int> after = model.GetWindowList();
        if (after.size() != before.size() + 2) throw std::runtime_error("no result windows");
        road.Settle(50);
        std::string windows;
        // New windows are taken to stand at the end of the list: if it grows from 4 to 6, the loop
        // visits positions 4 and 5. The check above ensures at least two entries, so the
        // subtraction cannot wrap around.
        for (size_t k = after.size() - 2; k < after.size(); ++k) {
            const int w = after[k];
            const std::string name = std::filesystem::path(model.GetSourceFile(w)).stem().string();
            const auto image = model.GetImage(w);
            windows += name + " " + std::to_string(image->GetColSize()) + "x" +
                       std::to_string(image->GetRowSize()) + " (" +
                       road.Picture(model.GetBitmap(w), "31_host_commandline_" + name) + "); ";
        }
        return picture + ", " + cylindrical + ", " + windows;
    });
}

// The hologram form's further commands on the pattern of the "Hologram image" stage: its
// convolution, a nano image of the xy-plane and a one-dimensional curve in the graph window.
void HologramExtrasStages(Road& road, HostModel& model)
{
    TForm* form = FindForm("FMViewScatteringData");
    // Takes the window list from before a command and demands exactly one more window now. It
    // returns the last entry, relying on new windows being appended.
    auto newWindow = [&](const std::vector<int>& before) {
        const std::vector<int> after = model.GetWindowList();
        if (after.size() != before.size() + 1) throw std::runtime_error("no new window");
        return after.back();
    };
    auto size = [&](int w) {
        const auto image = model.GetImage(w);
        return std::to_string(image->GetColSize()) + "x" + std::to_string(image->GetRowSize());
    };

    road.Stage("Convolution", [&] {
        const std::vector<int> before = model.GetWindowList();
        Find<TButton>(form, "ButtonComvolution")->Click();
        // The commands of this form are watched through different timers: Timer1 for the
        // convolution, Timer3 for the nano image and the hologram image, Timer2 for the curve.
        // Waiting on the wrong one could end at once.
        TTimer* timer = Find<TTimer>(form, "Timer1");
        road.WaitFor([&] { return !timer->Enabled(); });
        road.CheckNoMessage();
        const int w = newWindow(before);
        if (model.GetTitle(w) != "Convol") throw std::runtime_error("the convolution window is not \"Convol\"");
        return "Convol " + size(w) + ", " + road.Picture(model.GetBitmap(w), "14a_host_convol");
    });

    road.Stage("Nano image", [&] {
        Find<TPageControl>(form, "PageControl2")->SetActivePageIndex(5);
        Find<TComboBox>(form, "ComboBox3")->SetItemIndex(0);   // xy-plane
        const std::string picture = road.Picture(form, "14b_nano_form");
        const std::vector<int> before = model.GetWindowList();
        // Yes is needed here: newWindow below fails unless the image opens a window of its own.
        vcl::testing::answers().Button(mrYes);   // "Draw on New Window?"
        Find<TButton>(form, "ButtonNanowave")->Click();
        TTimer* timer = Find<TTimer>(form, "Timer3");
        road.WaitFor([&] { return !timer->Enabled(); });
        road.TakeMessage("Draw on New Window?");
        road.CheckNoMessage();
        const int w = newWindow(before);
        char axes[128];
        std::snprintf(axes, sizeof axes, "x %g to %g %s", model.GetNumber(w, "__Axis.X.Min", 0),
                      model.GetNumber(w, "__Axis.X.Max", 0), model.GetString(w, "__Axis.X.Unit", 0).c_str());
        return size(w) + " (" + axes + "), " + picture + ", " + road.Picture(model.GetBitmap(w), "14b_host_nano");
    });

    road.Stage("One-dimensional curve", [&] {
        Find<TPageControl>(form, "PageControl4")->SetActivePageIndex(1);   // "Test"
        const std::string picture = road.Picture(form, "14c_hologram_test_page");
        vcl::testing::answers().Button(mrNo);   // "Don't erase previous data?": a graph of this curve only
        Find<TButton>(form, "Button2")->Click();
        TTimer* timer = Find<TTimer>(form, "Timer2");
        road.WaitFor([&] { return !timer->Enabled(); });
        road.TakeMessage("Don't erase previous data?");
        road.CheckNoMessage();
        // Puts the form back on its first page after the picture of the test page.
        Find<TPageControl>(form, "PageControl4")->SetActivePageIndex(0);
        TForm* graph = FindFormByCaption("Graph window");
        if (!graph->Visible()) throw std::runtime_error("the graph window is not shown");
        road.Settle(200);
        return picture + ", " + road.Picture(graph, "14c_graph_one_dimensional");
    });
}

}  // namespace

// Returns 0 when the stages have passed and 1 after the first failure inside the try block. An
// exception from before it, for instance when the folder cannot be created, reaches the caller.
int RunFormsDemo(QApplication& app, const std::filesystem::path& plugins, const std::filesystem::path& clusterFile,
                 const std::filesystem::path& folder, const std::function<void(HostModel&)>& atEnd, FILE* terminal)
{
    std::filesystem::create_directories(folder);
    Road road(app, folder, terminal);
    // Declared before the loader, which refers to it, and therefore destroyed after it.
    HostModel model;
    PluginLoader loader(model);
    // Starts with a fresh record and no queued answers; a message left from earlier use would make
    // the first CheckNoMessage fail.
    vcl::testing::Reset();
    try {
        int zorv2 = -1;
        road.Stage("load plug-ins", [&] {
            // The path may name a folder of plug-ins or a single library.
            if (std::filesystem::is_directory(plugins))
                loader.LoadFolder(plugins.string() + "/");
            else
                loader.LoadLibrary(plugins.string());
            const auto& entries = loader.GetMenuEntries();
            // Keeps the first entry with the title; -1 stands for "not found" until then.
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].title == kZorv2Title && zorv2 < 0) zorv2 = static_cast<int>(i);
            if (zorv2 < 0) throw std::runtime_error("no Zorv2 entry");
            if (!loader.Run(zorv2)) throw std::runtime_error("running Zorv2 failed");
            road.Settle(50);
            return road.Picture(FindForm("FMMainMenu"), "01_main_menu");
        });
        // Looked up only now, because the main menu form exists only once the plug-in has been
        // run.
        TForm* menu = FindForm("FMMainMenu");
        auto press = [&](TComponent* owner, const std::string& button) { Find<TButton>(owner, button)->Click(); };

        road.Stage("Load Cluster", [&] {
            vcl::testing::answers().File(clusterFile.string());
            press(menu, "Button2");
            road.CheckNoMessage();
            TForm* view = FindForm("FMViewClusterStructure");
            if (!view->Visible()) throw std::runtime_error("the cluster view is not shown");
            road.Settle(300);   // a few ticks of its turning picture
            return Find<TListBox>(view, "ListBox3")->Items()->Strings(0) + ", " + road.Picture(view, "02_cluster_view");
        });

        road.Stage("New Emitter", [&] {
            press(menu, "Button3");
            TForm* emitter = FindForm("FMEmittedWave");
            Find<TEdit>(emitter, "Edit9")->SetText("500");
            press(emitter, "Button3");
            const std::string picture = road.Picture(emitter, "03_emitter");
            press(emitter, "BitBtn1");
            road.CheckNoMessage();
            TForm* view = FindForm("FMViewFinalState");
            if (!view->Visible()) throw std::runtime_error("the emitted-wave view is not shown");
            return Find<TListBox>(view, "ListBox2")->Items()->Strings(0) + ", " + picture + ", " +
                   road.Picture(view, "04_emitted_wave");
        });

        road.Stage("Calculate Potential", [&] {
            std::string picture;
            // A modal form would hold up the click that opens it until a user closes it. This
            // callback, queued beforehand, takes the user's place: it presses the form's button,
            // takes the picture while the form is up, and returns mrOk as the answer. It fills
            // `picture` during the click on Button12 below.
            vcl::testing::answers().Modal([&](TForm* form) {
                press(form, "Button2");
                road.Settle(50);
                picture = road.Picture(form, "05_potential");
                return static_cast<int>(mrOk);
            });
            press(menu, "Button12");
            road.CheckNoMessage();
            TForm* form = FindForm("FMCreatePotential");
            return Find<TListBox>(form, "ListBox1")->Items()->Strings(0) + ", " + picture;
        });

        road.Stage("Calculate Phase Shifts", [&] {
            press(menu, "Button6");
            road.CheckNoMessage();
            TForm* form = FindForm("FMCalcPhaseShift");
            const std::string picture = road.Picture(form, "06_phase_shift_form");
            press(form, "Button2");
            TForm* view = FindForm("FMViewScatteringPhaseShift");
            const size_t asked = vcl::testing::asked().size();
            // A new message ends the wait as well as the view does, so a failure reported by the
            // plug-in surfaces in the check below instead of after the 600 seconds of the time
            // limit.
            road.WaitFor([&] { return view->Visible() || vcl::testing::asked().size() > asked; });
            road.CheckNoMessage();
            TListBox* list = Find<TListBox>(view, "ListBox3");
            list->SetItemIndex(0);
            return list->Items()->Strings(0) + ", " + picture + ", " + road.Picture(view, "07_phase_shift_view");
        });

        road.Stage("Scattering calculation", [&] {
            press(menu, "Button5");
            TForm* form = FindForm("FMCalcScatteringParameter");
            Find<TComboBox>(form, "ComboBox1")->SetItemIndex(0);   // single scattering
            const std::string picture = road.Picture(form, "08_scattering_form");
            const std::filesystem::path result = folder / "scattering.xml_sf";
            vcl::testing::answers().File(result.string());
            press(form, "Button5");
            TTimer* timer = Find<TTimer>(form, "Timer1");
            road.WaitFor([&] { return !timer->Enabled(); });
            road.CheckNoMessage();
            // A stopped timer and a clean record do not yet prove any output, so the file itself
            // is demanded.
            if (!std::filesystem::exists(result)) throw std::runtime_error("no result file");
            return result.filename().string() + ", " + picture;
        });

        road.Stage("Hologram image", [&] {
            press(menu, "Button9");
            TForm* form = FindForm("FMViewScatteringData");
            press(form, "Button1");   // Select all
            const std::string picture = road.Picture(form, "09_hologram_form");
            press(form, "ButtonAzimuthal");
            TTimer* timer = Find<TTimer>(form, "Timer3");
            road.WaitFor([&] { return !timer->Enabled(); });
            road.CheckNoMessage();
            // The progress dialog stays up in its finished mode until the user presses "OK".
            TForm* progress = FindForm("FMProgressDlg");
            if (!progress->Visible()) throw std::runtime_error("the progress dialog is not shown");
            std::string windows = road.Picture(progress, "10_progress_dialog") + ", ";
            Find<TButton>(progress, "Button2")->Click();
            // Goes through the whole window list, so windows opened before this stage would be
            // listed too.
            for (int w : model.GetWindowList()) {
                const std::string title = model.GetTitle(w);
                const auto image = model.GetImage(w);
                windows += title + " " + std::to_string(image->GetColSize()) + "x" + std::to_string(image->GetRowSize()) +
                           " (" + model.GetString(w, "__SphereProjection.Name", 0) + ", " +
                           road.Picture(model.GetBitmap(w), "10_host_" + title) + "); ";
            }
            return picture + ", " + windows;
        });

        road.Stage("Scattering pattern Matrix", [&] {
            const std::vector<int> before = model.GetWindowList();
            press(menu, "Button10");
            TForm* form = FindForm("FMScatteringPatternMatrix");
            Find<TCheckListBox>(form, "CheckListBox1")->SetChecked(0, true);
            Find<TEdit>(form, "Edit1")->SetText("2");     // 2 to 6 angstrom in steps of 0.1: 41 radii
            Find<TEdit>(form, "Edit2")->SetText("6");
            Find<TEdit>(form, "Edit3")->SetText("0.1");
            Find<TEdit>(form, "Edit4")->SetText("180");   // 181 values of z
            const std::string picture = road.Picture(form, "11_pattern_matrix_form");
            // Counted before the click, so that a message shown during the click also ends the
            // wait below.
            const size_t asked = vcl::testing::asked().size();
            press(form, "Button2");
            road.CheckNoMessage();
            const std::vector<int> after = model.GetWindowList();
            if (after.size() != before.size() + 1) throw std::runtime_error("no output window");
            const int w = after.back();
            // The output window is already there when the click returns, so its presence says
            // nothing about the calculation. The number _spattern_radial_correction appearing in
            // it serves as the end mark.
            road.WaitFor([&] {
                return model.HasNumber(w, "_spattern_radial_correction") || vcl::testing::asked().size() > asked;
            });
            road.CheckNoMessage();
            const auto image = model.GetImage(w);
            return std::to_string(image->GetColSize()) + "x" + std::to_string(image->GetRowSize()) + " (" +
                   model.GetString(w, "_spattern_element", 0) + "), " + picture + ", " +
                   road.Picture(model.GetBitmap(w), "12_host_pattern_matrix");
        });

        road.Stage("One scattering pattern", [&] {
            TForm* form = FindForm("FMScatteringPatternMatrix");
            Find<TPageControl>(form, "PageControl2")->SetActivePageIndex(1);
            Find<TEdit>(form, "Edit5")->SetText("2.556");   // the nearest-neighbour distance of Cu
            const std::string picture = road.Picture(form, "13_one_pattern_form");
            vcl::testing::answers().Button(mrYes);   // "Clear Graph?"
            press(form, "Button4");
            // The question itself is the sign that the command has reached the graph; the pause
            // after it leaves time for drawing. The question stays on the record, where
            // CheckNoMessage allows it.
            road.WaitFor([&] { return Asked("Clear Graph?"); });
            road.Settle(200);
            road.CheckNoMessage();
            TForm* graph = FindFormByCaption("Graph window");
            if (!graph->Visible()) throw std::runtime_error("the graph window is not shown");
            return picture + ", " + road.Picture(graph, "14_graph_one_pattern");
        });

        // Uses the form and the pattern left by "Hologram image", so it cannot be moved ahead of
        // that stage.
        HologramExtrasStages(road, model);

        // Its "Load scattering" replaces the document's scattering data.
        OutsideProgramStages(road, model, folder);

        // Last, since it replaces the loaded cluster. No command of the main menu opens the cluster
        // creation form; it is reached by its name.
        road.Stage("Create cluster", [&] {
            TForm* form = FindForm("FMCreateCluster");
            form->Show();
            TListBox* cells = Find<TListBox>(form, "ListBox1");
            for (int i = 0; i < cells->Count(); ++i)
                if (cells->Items()->Strings(i) == "Cu") cells->SetItemIndex(i);
            // Setting the index from code is not a click, so the handler that reacts to the choice
            // is called by hand.
            cells->OnClick(cells);
            Find<TRadioGroup>(form, "RadioGroup2")->SetItemIndex(0);   // the selected emitter only
            road.Settle(50);
            const std::string picture = road.Picture(form, "15_create_cluster");
            press(form, "Button3");   // nearest neighbours of the emitter
            road.CheckNoMessage();
            TForm* view = FindForm("FMViewClusterStructure");
            // Both halves are needed: the creation form has to close itself and the cluster view
            // has to come up.
            if (form->Visible() || !view->Visible()) throw std::runtime_error("the cluster view is not shown");
            road.Settle(300);   // a few ticks of its turning picture
            return Find<TListBox>(view, "ListBox3")->Items()->Strings(0) + ", " + picture + ", " +
                   road.Picture(view, "15_cluster_view");
        });
    } catch (const std::exception& e) {
        // The reason goes to the error stream and not into forms_demo.txt.
        std::fprintf(stderr, "forms demo: %s\n", e.what());
        loader.ReleaseAll();
        return 1;
    }
    // Called only after success and before the plug-ins are released, so the caller still finds
    // the result windows in the model. An empty function is skipped.
    if (atEnd) atEnd(model);
    loader.ReleaseAll();
    vcl::testing::Reset();
    return 0;
}
