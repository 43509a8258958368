/*
 * Turns the choices made on the Bulk page into settings for the document's cluster generator and
 * runs it. Clicking a structure looks it up by name in the catalogue and fills the site list. The
 * create button then hands over structure, angles in radians, lengths in metres, site and options,
 * and the generator works from the catalogue into the document's cluster list. Catalogue,
 * generator and clusters are reached through GetDoc(), while the form holds just the controls. The
 * structure list is a copy of the catalogue's names, so it has to be refilled after a catalogue
 * file is loaded.
 */
#include "zorv2/forms/MCreateCluster.h"

#include <stdexcept>

#include "physics/Gencluster.h"
#include "physics/vq_atom_name.h"
#include "physics/vq_crystal_structure.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/forms/FormServices.h"
#include "zorv2/forms/MViewClusterStructure.h"

TFMCreateCluster* FMCreateCluster = nullptr;

using namespace zorv2forms;

namespace {

constexpr const char* kCatalogueRoot = "zorv_crystal_data";
// Radians per degree, because the angle fields are typed in degrees: 90 becomes about 1.5708.
constexpr long double kDegree = 3.141592653589793238462643383279502884L / 180.0L;
constexpr int kLastElement = 54;  // Xe

// Gives a caption such as "a=(x,y,z)": the prefix, then the three components in brackets,
// separated by commas without spaces.
String VectorText(const char* prefix, const LDoubleMatrix& v)
{
    return String(prefix) + "(" + LongDoubleToString(v.X()) + "," + LongDoubleToString(v.Y()) + "," +
           LongDoubleToString(v.Z()) + ")";
}

}  // namespace

TFMCreateCluster::TFMCreateCluster(TComponent* Owner) : TForm(Owner)
{
    SetName("FMCreateCluster");
    SetCaption("Create atomic cluster");
    SetBorderStyle(bsSingle);
    SetControlFont(this, kGothicP, 12, kShiftJisCharset);
    CreateControls();
    // After the menu bar exists, so the client area is exactly this size.
    SetClientWidth(485);
    SetClientHeight(569);
    TakeOwnersWindow(this, Owner);
    // FormCreate touches the pages and lists, so the handler is attached and fired after
    // CreateControls has made them.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    DoCreate();
}

TFMCreateCluster::~TFMCreateCluster()
{
    // Clears the global pointer only if it still refers to this object, so destroying a second
    // instance does not disconnect the one in use.
    if (FMCreateCluster == this) FMCreateCluster = nullptr;
}

// Builds the menu, both pages and the dialogs. The order of the radio items matters, because
// Button3Click decides by item index and not by caption.
void TFMCreateCluster::CreateControls()
{
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    File1 = MakeMenuItem(this, "File1", "File");
    SaveCrystalstrucure1 = MakeMenuItem(this, "SaveCrystalstrucure1", "Save Unit Cell",
                                        [this](TObject* s) { SaveCrystalstrucure1Click(s); });
    LoadCrystalStructures1 = MakeMenuItem(this, "LoadCrystalStructures1", "Load Unit Cell",
                                          [this](TObject* s) { LoadCrystalStructures1Click(s); });
    File1->Add(SaveCrystalstrucure1);
    File1->Add(LoadCrystalStructures1);
    MainMenu1->Items()->Add(File1);

    // The three helpers below fix the owner and the common sizes, so each control line states just
    // its parent, name, text and place.
    auto edit = [this](TWinControl* parent, const char* name, const char* text, int left, int top, int width) {
        TEdit* e = Make<TEdit>(this, parent, name, left, top, width, 20);
        e->SetText(text);
        return e;
    };
    auto radio = [this](TWinControl* parent, const char* name, const char* caption,
                        std::initializer_list<const char*> items, int index, int left, int top, int width,
                        int height) {
        return MakeRadioGroup(this, parent, name, caption, items, index, {left, top, width, height});
    };
    auto check = [this](TWinControl* parent, const char* name, const char* caption, int left, int top, int width) {
        TCheckBox* c = Make<TCheckBox>(this, parent, name, left, top, width, 17);
        c->SetCaption(caption);
        c->SetChecked(false);
        return c;
    };

    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 0, 0, 485, 569);
    PageControl1->SetAlign(alClient);
    TabSheet1 = MakePage(this, PageControl1, "TabSheet1", "Bulk(結晶内部)");
    Label1 = MakeLabel(this, TabSheet1, "Label1", "Select Unit Cell", 8, 6);
    ListBox1 = Make<TListBox>(this, TabSheet1, "ListBox1", 8, 22, 150, 96);
    // Placeholder rows; RefreshCatalogue clears them when FormCreate runs.
    ListBox1->Items()->Add("ListBox1");
    ListBox1->Items()->Add("ListBox1");
    ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
    Label9 = MakeLabel(this, TabSheet1, "Label9", "Unitcell (Å)", 168, 22);
    Label10 = MakeLabel(this, TabSheet1, "Label10", "a=", 168, 42);
    Label11 = MakeLabel(this, TabSheet1, "Label11", "b=", 168, 62);
    Label12 = MakeLabel(this, TabSheet1, "Label12", "c=", 168, 82);
    Label8 = MakeLabel(this, TabSheet1, "Label8", "Select emitter", 8, 124);
    ListBox2 = Make<TListBox>(this, TabSheet1, "ListBox2", 8, 140, 150, 80);

    Label25 = MakeLabel(this, TabSheet1, "Label25", "Rotation (Eular angles) for Crystal", 168, 124);
    MakeLabel(this, TabSheet1, "Label26", "α", 168, 145);
    Edit10 = edit(TabSheet1, "Edit10", "0", 182, 142, 60);
    MakeLabel(this, TabSheet1, "Label27", "β", 250, 145);
    Edit11 = edit(TabSheet1, "Edit11", "0", 264, 142, 60);
    MakeLabel(this, TabSheet1, "Label28", "γ", 332, 145);
    Edit12 = edit(TabSheet1, "Edit12", "0", 346, 142, 60);
    CheckBox1 = check(TabSheet1, "CheckBox1", "Use special potential for emitter atom (Default: not checked)", 8,
                      228, 460);

    // Item 1, the selected atom with its equivalents, is preselected; Button3Click maps it to
    // SetEmitterEquivalent and anything else to SetEmitterSingle.
    RadioGroup2 = radio(TabSheet1, "RadioGroup2", "Select emitter atom / atoms ",
                        {"An emitter atom selected above. [上記で選択した原子]",
                         "Emitter atoms selected and equivalnts.[上記で選択した原子と、それと同等な原子)]"},
                        1, 8, 250, 460, 60);
    RadioGroup1 = radio(TabSheet1, "RadioGroup1", "Shape of atomic cluter ",
                        {"Sphere [球体]", "(TEST) Spherical shell [球殻クラスター]"}, 0, 8, 316, 460, 56);
    // Item 0 takes the size from UpDown21, item 1 from Edit4 as a radius in Å. Both inputs stay
    // editable, but only the one belonging to the chosen item is read.
    RadioGroup4 = radio(TabSheet1, "RadioGroup4", "Size of cluster",
                        {"Set Nth nearest neighbors [第N近接までのサイズ]", "Set radial size of sphere [半径(Å)のサイズ]"},
                        0, 8, 378, 300, 60);
    Edit21 = edit(TabSheet1, "Edit21", "1", 316, 388, 50);
    Edit21->OnKeyUp = [this](TObject* s, unsigned short& key, TShiftState shift) { Edit21KeyUp(s, key, shift); };
    // Edit21 and UpDown21 show the same number and are kept equal by two handlers, one for each
    // direction. The starting position 1 must match the text "1" given to Edit21.
    UpDown21 = Make<TUpDown>(this, TabSheet1, "UpDown21", 368, 388, 16, 20);
    UpDown21->SetMin(0);
    UpDown21->SetMax(100);
    UpDown21->SetPosition(1);
    UpDown21->OnChangingEx = [this](TObject* s, bool& allow, short value, TUpDownDirection direction) {
        UpDown21ChangingEx(s, allow, value, direction);
    };
    Edit4 = edit(TabSheet1, "Edit4", "10", 316, 414, 50);

    CheckBox2 = check(TabSheet1, "CheckBox2", "Create Surface (Remove Z>s atoms) s=", 8, 448, 300);
    Edit5 = edit(TabSheet1, "Edit5", "1.5", 316, 446, 60);
    CheckBox3 = check(TabSheet1, "CheckBox3", " Remove Z<t atoms  t=", 8, 472, 300);
    Edit6 = edit(TabSheet1, "Edit6", "-1.5", 316, 470, 60);
    Button3 = Make<TButton>(this, TabSheet1, "Button3", 8, 500, 150, 25);
    Button3->SetCaption("Create cluster");
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };

    // Kept for the impurity clusters of the generator; no command reads these controls.
    TabSheet2 = MakePage(this, PageControl1, "TabSheet2", "Impurity(不純物)");
    TabSheet2->SetEnabled(false);
    RadioGroup3 = radio(TabSheet2, "RadioGroup3", "Emitter原子設定",
                        {"上記で選択した原子", "上記で選択した原子と、それと同等な原子すべて(複数Eimtter)",
                         "単位格子以外に原子(不純物)[クラスターは上記選択した原子を中心に]"},
                        1, 8, 8, 460, 80);
    MakeLabel(this, TabSheet2, "Label13", "不純物原子位置(単位胞内での位置) Å", 8, 96);
    Edit1 = edit(TabSheet2, "Edit1", "0.25", 8, 114, 60);
    Edit2 = edit(TabSheet2, "Edit2", "0.25", 76, 114, 60);
    Edit3 = edit(TabSheet2, "Edit3", "0.25", 144, 114, 60);
    MakeLabel(this, TabSheet2, "Label14", "不純物原子種類", 8, 142);
    ComboBox1 = Make<TComboBox>(this, TabSheet2, "ComboBox1", 8, 160, 120, 20);
    ComboBox1->SetStyle(csDropDownList);

    // Pairs of shown text and pattern separated by bars; both dialogs share them, so files saved
    // here are listed again when loading.
    const char* filter = "*.xml_uc|*.xml_uc|XML|*.xml|*.*|*.*";
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetDefaultExt("xml_uc");
    OpenDialog1->SetFileName("unitcell");
    OpenDialog1->SetFilter(filter);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("xml_uc");
    SaveDialog1->SetFileName("unitcell");
    SaveDialog1->SetFilter(filter);
    // Makes the dialog ask before an existing file is chosen for overwriting.
    SaveDialog1->SetOptions(SaveDialog1->Options() | ofOverwritePrompt);
}

void TFMCreateCluster::FormCreate(TObject*)
{
    // The impurity page is hidden at run time although its controls exist, which leaves the Bulk
    // page as the one the user can reach.
    TabSheet2->SetTabVisible(false);
    PageControl1->SetActivePageIndex(0);
    SetAutoSize(true);
    CenterForm(this);
    RefreshCatalogue();
}

// Clearing ListBox1 also drops its selection, so after a load Button3Click does nothing until a
// structure is picked again.
void TFMCreateCluster::RefreshCatalogue()
{
    ListBox1->Clear();
    for (const auto& [name, structure] : *GetDoc()->GetCreateCrystalStructure()) ListBox1->Items()->Add(name);
    // Emptied first: every load refreshes the lists.
    ComboBox1->Clear();
    VqAtomName atom;
    // Row i holds atomic number i + 1, so row 0 is Z = 1 and row 25 is Z = 26. One atom object is
    // reused, with its number set before each name is read.
    for (int Z = 1; Z <= kLastElement; ++Z) {
        atom.SetAtomicNumber(Z);
        ComboBox1->Items()->Add(LongToString(Z) + ":" + atom.GetName());
    }
}

// Shows the three cell vectors and the sites of the clicked structure. The row text is the
// catalogue key, so rows must carry the bare name with nothing added.
void TFMCreateCluster::ListBox1Click(TObject*)
{
    RunCommand([this] {
        const int i = ListBox1->ItemIndex();
        // A click that selects no row leaves the labels and the site list as they were.
        if (i < 0) return;
        VqCrystalStructure structure;
        if (!GetDoc()->GetCreateCrystalStructure()->Find(ListBox1->Items()->Strings(i), structure))
            throw std::logic_error("Undefined structure");
        Label10->SetCaption(VectorText("a=", structure.GetUnitCellVector(0)));
        Label11->SetCaption(VectorText("b=", structure.GetUnitCellVector(1)));
        Label12->SetCaption(VectorText("c=", structure.GetUnitCellVector(2)));
        ListBox2->Clear();
        // Rows are added in site order without gaps, because Button3Click passes the row number on
        // as the emitter index. A site refers to its atom by index, so two sites can show the same
        // name behind different numbers, as in "0:Cu" and "1:Cu".
        for (int k = 0; k < structure.GetSiteCount(); ++k)
            ListBox2->Items()->Add(LongToString(k) + ":" + structure.GetAtomName(structure.GetSiteAtomIndex(k)));
        // Preselects the first site, so a cluster can be created without a click in this list.
        ListBox2->SetItemIndex(0);
    });
}

// This event comes before the control takes its new position, so the text is set from NewValue;
// Position() would still give the old number.
void TFMCreateCluster::UpDown21ChangingEx(TObject*, bool&, short NewValue, TUpDownDirection)
{
    Edit21->SetText(LongToString(NewValue));
}

// Carries a typed number over to UpDown21, which matters because Button3Click reads the position
// and not this text. An empty field, as while a number is being retyped, is skipped since it
// cannot be converted; the position then keeps its last value.
void TFMCreateCluster::Edit21KeyUp(TObject*, unsigned short&, TShiftState)
{
    if (!Edit21->Text().empty()) UpDown21->SetPosition(StrToInt(Edit21->Text()));
}

// Passes the settings to the generator and lets it fill the document's clusters. Without a
// selected structure or site it returns before Generate, so the existing clusters stay.
void TFMCreateCluster::Button3Click(TObject*)
{
    RunCommand([this] {
        const int i = ListBox1->ItemIndex();
        if (i < 0) return;
        VqDoc* doc = GetDoc();
        VqGenCluster& gen = *doc->GetGenCluster();
        gen.SetStructureName(ListBox1->Items()->Strings(i));
        const long double alpha = StrToFloat(Edit10->Text());
        const long double beta = StrToFloat(Edit11->Text());
        const long double gamma = StrToFloat(Edit12->Text());
        gen.SetEulerAngles(alpha * kDegree, beta * kDegree, gamma * kDegree);
        // The radius is typed in Å and passed in metres: 10 becomes 1e-9. The neighbour setting is
        // passed as the position plus one, so the initial 1 arrives as 2.
        if (RadioGroup4->ItemIndex() == 1)
            gen.SetSizeRadius(static_cast<long double>(StrToFloat(Edit4->Text())) * 1e-10L);
        else
            gen.SetSizeNthNeighbour(UpDown21->Position() + 1);
        const int j = ListBox2->ItemIndex();
        if (j < 0) return;
        gen.SetEmitterIndex(j);
        if (RadioGroup1->ItemIndex() == 1)
            gen.SetShapeSphericalShell();
        else
            gen.SetShapeSphere();
        if (RadioGroup2->ItemIndex() == 1)
            gen.SetEmitterEquivalent();
        else
            gen.SetEmitterSingle();
        gen.SetEmitterSpecialPotential(CheckBox1->Checked());
        // Each cut has a switch and a height. The height is read and passed even when its box is
        // unchecked, so both fields need a valid number. They are in Å, and 1.5 is passed as
        // 1.5e-10.
        gen.SetRemoveAbove(CheckBox2->Checked());
        gen.SetRemoveAboveZ(static_cast<long double>(StrToFloat(Edit5->Text())) * 1e-10L);
        gen.SetRemoveBelow(CheckBox3->Checked());
        gen.SetRemoveBelowZ(static_cast<long double>(StrToFloat(Edit6->Text())) * 1e-10L);
        // Runs after all settings are in place. If it throws, the two lines below are skipped and
        // the form stays open with the user's input.
        gen.Generate(*doc->GetCreateCrystalStructure(), *doc->GetCluster());
        Close();
        FMViewClusterStructure->Open();
    });
}

void TFMCreateCluster::SaveCrystalstrucure1Click(TObject*)
{
    // Cancelling returns before the file is opened for writing, so nothing on disk is touched.
    if (!SaveDialog1->Execute()) return;
    VqBarnFile file(SaveDialog1->FileName(), "w");
    // Exchange serves both directions, and the mode given to the file decides which. Saving and
    // loading must therefore use the same root name.
    GetDoc()->GetCreateCrystalStructure()->Exchange(file, kCatalogueRoot);
}

void TFMCreateCluster::LoadCrystalStructures1Click(TObject*)
{
    RunCommand([this] {
        // The inner block ends the life of the file object before the lists are refilled.
        if (!OpenDialog1->Execute()) return;
        {
            VqBarnFile file(OpenDialog1->FileName(), "r", kCatalogueRoot, "This is not crystal file for zorv");
            // The root tag may stand in a comment or deeper in the file; without the root element
            // itself the catalogue stays as it was.
            if (!GetDoc()->GetCreateCrystalStructure()->Exchange(file, kCatalogueRoot))
                throw std::logic_error("This is not crystal file for zorv");
        }
        RefreshCatalogue();
    });
}
