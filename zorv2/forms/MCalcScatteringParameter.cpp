/*
 * Starts the scattering calculation in one of two ways: Button5Click runs it on a worker thread,
 * while BitBtn1Click writes the inputs to a temporary folder and has vczorv2.exe calculate from
 * them. Both take the type from ComboBox1 and the result path from SaveDialog1. The worker thread
 * is followed through RunningScatteringThread: Timer1Timer shows its progress from the document's
 * scattering part and, once the pointer is null, marks the dialog as finished. The commands run
 * inside RunCommand, so a std::logic_error thrown in them ends as a message.
 */
#include "zorv2/forms/MCalcScatteringParameter.h"

#include <cmath>
#include <stdexcept>

#include "physics/vq_atom_cluster.h"
#include "vq_lib/Compluginfunc.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/forms/FormServices.h"

TFMCalcScatteringParameter* FMCalcScatteringParameter = nullptr;

using namespace zorv2forms;

namespace {
// Lives outside the form, because the form closes as soon as the thread is started while the
// dialog goes on showing progress.
VqProgressDlgScatt ProgressDlgScatt;
}

TFMCalcScatteringParameter::TFMCalcScatteringParameter(TComponent* Owner) : TForm(Owner)
{
    SetName("FMCalcScatteringParameter");
    SetCaption("Calculate scattering functions");
    SetControlFont(this, kGothicP, 12, kShiftJisCharset);
    SetClientWidth(468);
    SetClientHeight(192);
    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 0, 0, 468, 192);
    PageControl1->SetAlign(alClient);
    TabSheet1 = MakePage(this, PageControl1, "TabSheet1", "Calculation");
    TabSheet2 = MakePage(this, PageControl1, "TabSheet2", "Extra Parameters");
    Label3 = MakeLabel(this, TabSheet1, "Label3", "Type", 8, 10);
    ComboBox1 = Make<TComboBox>(this, TabSheet1, "ComboBox1", 44, 6, 240, 20);
    ComboBox1->SetStyle(csDropDownList);
    // The order of the items fixes the type number: 0 single, 1 slow, 2 fast. The plane-wave test,
    // the words table in BitBtn1Click and the preset in Open all count on it.
    for (const char* item : {"Single scattering(For compare)", "FF-Multipule_scattering (very slow)",
                             "Fast-FF-Multipule_scattering"})
        ComboBox1->Items()->Add(item);
    Button5 = Make<TButton>(this, TabSheet1, "Button5", 292, 4, 160, 25);
    Button5->SetCaption("Start calculation");
    Button5->OnClick = [this](TObject* s) { Button5Click(s); };
    BitBtn1 = Make<TBitBtn>(this, TabSheet1, "BitBtn1", 292, 34, 160, 25);
    BitBtn1->SetCaption("Calculate using commandline");
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    Memo1 = Make<TMemo>(this, TabSheet1, "Memo1", 8, 66, 444, 92);
    Memo1->SetReadOnly(true);
    for (const char* line : {"Faster and big calculation is possible by using ", "commandline.",
                             "After calculation, please push \"load scattering\".",
                             "If the size of calculation is too big, you can generate ",
                             "the hologram pattern using command line button on ",
                             "Hologram image window without \"load scattering\""})
        Memo1->Lines()->Add(line);
    Label1 = MakeLabel(this, TabSheet2, "Label1", "EPS = 1.0E-", 8, 10);
    Edit1 = Make<TEdit>(this, TabSheet2, "Edit1", 80, 6, 60, 20);
    // A whole number used as a negative power of ten: 2 gives an EPS of 0.01.
    Edit1->SetText("2");
    Label2 = MakeLabel(this, TabSheet2, "Label2", "Scatterng N", 8, 38);
    Label2->SetVisible(false);
    Edit2 = Make<TEdit>(this, TabSheet2, "Edit2", 80, 34, 60, 20);
    Edit2->SetText("1");
    // Hidden but still read by Button5Click, so the preset 1 is what reaches MultiScattering; the
    // text must remain a whole number.
    Edit2->SetVisible(false);
    Label4 = MakeLabel(this, TabSheet2, "Label4", "N=1以外は精度は保証できない。(動作はする)", 150, 38);
    Label4->Font()->SetColor(clRed);
    Label4->SetVisible(false);
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("xml_sf");
    SaveDialog1->SetFileName("scatterdfunction");
    SaveDialog1->SetFilter("*.xml_sf|*.xml_sf|XML|*.xml|*.*|*.*");
    // The overwrite prompt matters for the command-line way, which deletes the chosen file before
    // the run.
    SaveDialog1->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    TakeOwnersWindow(this, Owner);
    DoCreate();
}

TFMCalcScatteringParameter::~TFMCalcScatteringParameter()
{
    // The global is cleared only by the form it points to.
    if (FMCalcScatteringParameter == this) FMCalcScatteringParameter = nullptr;
}

bool TFMCalcScatteringParameter::Open()
{
    Show();
    BringToFront();
    // Every opening goes back to the fast method, whatever was chosen before.
    ComboBox1->SetItemIndex(2);
    return true;
}

void TFMCalcScatteringParameter::Button5Click(TObject*)
{
    RunCommand([this] {
        // The form can be opened again while a thread is running, since closing it does not end
        // the thread; a click then does nothing.
        if (RunningScatteringThread.load() != nullptr) return;
        const int type = ComboBox1->ItemIndex();
        VqDoc* doc = GetDoc();
        const VqDocFinalState& waves = *doc->GetFinalState();
        // Must come before the next test, which reads waves[0].
        if (waves.empty()) throw std::logic_error("Emitted wave is undefined");
        // The first wave alone decides whether the fast method is refused.
        if (waves[0].IsPlaneWave && type == 2)
            throw std::logic_error("Fast-FF-Multipule_scattering is not suitable for Plane wave mode.");
        VqDocScattering& part = *doc->GetScattering();
        part.SetCalculationType(type);
        // An entry of 6 gives 1.0E-6. The power is computed in double and then widened, so EPS
        // carries double precision only.
        part.EPS = static_cast<long double>(std::pow(10.0, -StrToInt(Edit1->Text())));
        part.MultiScattering = StrToInt(Edit2->Text());
        // The four marks go back to 0 before the thread is made, so no values from an earlier run
        // are left in them.
        part.SetEmittedWaveMark(0);
        part.SetStructureMark(0);
        part.SetAtomMark(0);
        part.SetMSMark(0);
        // Cancelling starts no thread, but the type, EPS, MultiScattering and marks set above stay
        // in the document.
        if (!SaveDialog1->Execute()) return;
        // Set before the thread is made, because the thread may read the document at once.
        part.FileName = SaveDialog1->FileName();
        new VqThreadCalculation(false);   // registers itself, frees itself when done
        Timer1->SetEnabled(true);
        ShowScatteringProgress(&ProgressDlgScatt);
        // The timer stays enabled after closing and goes on feeding the dialog, so the form object
        // has to outlive its closing. The dialog was placed by the form's position just before.
        Close();
    });
}

// The three input names carry no folder and must match those that BitBtn1Click writes; a renamed
// file has to be changed in both places. The method is one of the words in that function's table.
std::string ScatteringCommandArguments(const std::string& resultFile, const std::string& method)
{
    // The result path goes in through the quoting that refuses a name holding a double quote,
    // so no file name can add a word to the command line.
    return std::string(" -C ") + "cluster.xml_cl" + " -F " + "emitter.xml_emt" + " -P " + "phase.xml_ph" + " -W " +
           QuoteFileNameForCommandLine(resultFile) + " -MS " + method;
}

void TFMCalcScatteringParameter::BitBtn1Click(TObject*)
{
    RunCommand([this] {
        // Held to the end of the command, early returns and exceptions included, so no other
        // outside run can start while the inputs are written, the save dialog is open or the
        // program is at work. If one is already going on, this throws and RunCommand shows the
        // message.
        OutsideProgramRun run;
        VqComPluginFunc plugin(GetHost());
        // File names are appended to this directly, so it has to end with a path separator.
        const std::string w = plugin.GetTmpFolder();
        VqDoc* doc = GetDoc();
        {
            // The block destroys the file object before the next step; the same holds for the
            // other two inputs, so none of the three objects is alive when the program starts.
            VqBarnFile file(w + "cluster.xml_cl", "w");
            ExchangeClusterList(*doc->GetCluster(), file);
        }
        {
            VqBarnFile file(w + "emitter.xml_emt", "w");
            ExchangeEmittedWaveData(*doc->GetFinalState(), file);
        }
        {
            VqBarnFile file(w + "phase.xml_ph", "w");
            ExchangePhaseShiftData(*doc->GetScatteringPhaseShift(), file);
        }
        static const char* const words[] = {"SINGLE", "SLOWMULTI", "MULTI"};
        const int type = ComboBox1->ItemIndex();
        // ItemIndex is -1 when nothing is selected, which would read outside the table of words.
        if (type < 0 || type > 2) throw std::logic_error("Please select type");
        if (!SaveDialog1->Execute()) return;
        const std::string out = SaveDialog1->FileName();
        const std::string arguments = ScatteringCommandArguments(out, words[type]);
        // An old result must never pass for the new one.
        DeleteFile(out);
        plugin.RunCommand("vczorv2.exe", arguments, true);
        // Since any old file was deleted, a file found here comes from this run. The test shows
        // only that it exists, not that its content is complete.
        if (!FileExists(out)) throw std::logic_error("vczorv2 wrote no result file " + out);
        Close();
        MessageDlg("Calculation is finished. Please Load scattering.", mtInformation, mbOK);
    });
}

std::vector<std::string> ScatteringProgressLines()
{
    const VqDocScattering& s = *GetDoc()->GetScattering();
    // Indexes count from 0 in the document and from 1 on the screen: index 0 of 5 reads "1/5".
    auto pair = [](int32_t index, int32_t count) { return LongToString(index + 1) + "/" + LongToString(count); };
    return {"(EmittedWaveIndex=" + pair(s.GetEWIndex(), s.GetEWCount()) + ")",
            " (StructureIndex=" + pair(s.GetStIndex(), s.GetStCount()) + ")",
            " (MS Index=" + pair(s.GetMuIndex(), s.GetMuCount()) + ")",
            " (AtomIndex=" + pair(s.GetAtIndex(), s.GetAtCount()) + ")",
            " (IntegLevel=" + LongToString(s.GetIntegLevel()) + ")",
            " (NEmitter=" + LongToString(s.GetNEmitter()) + ")",
            " (Ek_eV=" + NumberText(s.GetEk()) + ")",
            " (Size_l=" + NumberText(s.GetSizeL()) + ")",
            " (CalcR x wave_k=" + NumberText(s.GetCalcRWaveK()) + ")"};
}

void TFMCalcScatteringParameter::Timer1Timer(TObject*)
{
    RunCommand([this] {
        // Null is taken as the end of the calculation; the tick does not tell a completed run from
        // a terminated one.
        if (RunningScatteringThread.load() != nullptr) {
            SetProgressDlgLines(&ProgressDlgScatt, ScatteringProgressLines());
            return;
        }
        // Switched off first so that the finishing is done once for a run; Button5Click switches
        // the timer on again.
        Timer1->SetEnabled(false);
        FinishScatteringProgress(&ProgressDlgScatt);
    });
}

void ShowScatteringProgress(VqProgressDlgInterface* dlg)
{
    // Used without a test, so the global must point to a live form.
    TFMCalcScatteringParameter* f = FMCalcScatteringParameter;
    ShowProgressDlg(dlg, f);
    // Passes the middle of the form: top 200 and height 220 give 310.
    MoveProgressDlg(dlg, f->Left() + f->Width() / 2, f->Top() + f->Height() / 2);
    SetProgressDlgLines(dlg, {"Scattering calculation start"});
}

// Unlike the end of the phase-shift calculation, this does not hide the dialog; it gets a last
// line and is marked as finished.
void FinishScatteringProgress(VqProgressDlgInterface* dlg)
{
    SetProgressDlgLines(dlg, {"Scattering calculation is finished."});
    SetProgressDlgFinished(dlg);
}

// Deals with the thread alone; the finishing of the dialog is left to the tick that finds the
// thread pointer null.
void VqProgressDlgScatt::Terminate()
{
    TerminateRunningScatteringThread();
}
