/*
 * Runs the figure dialog on the host's current window: the user edits the settings, and the
 * rendered figure is shown, saved or copied. The settings live twice, in the controls and in the
 * model. ShowParameters copies model to controls; BitBtn1Click copies controls to model through
 * ReadParameters, renders, and saves the default parameter file. Code that changes a bound setting
 * in the model must therefore call ShowParameters before the next refresh, or the old control
 * values overwrite it. EventsEnabled holds refreshes back while the controls are being filled.
 */
#include "pixtable/Pixtable_M.h"

#include <cstdio>
#include <stdexcept>

#include "pixtable/Hostattributes.h"
#include "pixtable/Marktextlines.h"
#include "pixtable/Matrixnumeral.h"
#include "pixtable/Printoutimage.h"
#include "vq_lib/vq_lib_builder.h"
#include "vq_lib/vq_lib_pexa.h"
#include "vq_lib/vq_lib_tool_entry.h"
#include "vq_lib/vq_lib_xml.h"

// Set by the constructor and reset by the destructor. The two accessors below dereference it, so
// they may be called only while a form exists.
TFMPixtable* FMPixtable = nullptr;
// The host of the latest Execute, borrowed. The exports take their proposed file name from its
// title and propose an empty name while it is null.
VqPexaHost* CurrentHost = nullptr;

VqMatrixNumeral* GetMatrixNumeral() { return FMPixtable->Model; }
VqPrintoutImage* GetPrintoutImage() { return FMPixtable->Surface; }

// The program's own path with its extension replaced, so the file lies beside the executable and
// is shared by everyone who runs that copy.
std::string DefaultParameterFile() { return ChangeFileExt(ParamStr(0), ".xml_pt"); }

// Drops the extension but keeps the directory. The dot counts only inside the last path component:
// "C:\data\scan.tif" has its name at 8 and its dot at 12 and gives "C:\data\scan", while
// "C:\run.1\scan" has its name at 9 and its dot at 6 and comes back whole.
std::string ProposedExportName(const std::string& title)
{
    const size_t slash = title.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = title.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return title;
    return title.substr(0, dot);
}

// Replaces the model's clusters and rebuilds the two lists that depend on them. Both lists must be
// rebuilt whenever Clusters changes, since visibility is kept by cluster position and atom
// attributes by site key. A file that is not a cluster file throws before either list is touched.
void LoadClusterFile(VqMatrixNumeral& model, const std::string& fileName)
{
    bool isCluster = false;
    {
        // The inner block closes the file before the result is judged and the lists are rebuilt.
        VqBarnFile file(fileName, "r");
        try {
            isCluster = ExchangeClusterList(model.Clusters, file);
        } catch (const std::logic_error& e) {
            // The clusters read so far stay; the lists follow them.
            model.RebuildStructureList();
            model.RebuildAtomAttributes();
            // A separate type tells the caller that part of the file was kept, so it can show the
            // new lists along with the message.
            throw VqClusterReadError(e.what());
        }
    }
    if (!isCluster) throw std::logic_error("This is not ZORV cluster file");
    model.RebuildStructureList();
    model.RebuildAtomAttributes();
}

namespace {

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    return MakeToolControl<T>(owner, parent, name, left, top, width, height);
}

TLabeledEdit* MakeLabeledEdit(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                              int left, int top, int width, const char* text = "")
{
    auto* e = Make<TLabeledEdit>(owner, parent, name, left, top, width, 21);
    e->EditLabel()->SetCaption(caption);
    e->SetText(text);
    return e;
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left, int top)
{
    auto* l = Make<TLabel>(owner, parent, name, left, top, 60, 13);
    l->SetCaption(caption);
    return l;
}

TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption,
                   TNotifyEvent onClick = {})
{
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    item->OnClick = std::move(onClick);
    parent->Add(item);
    return item;
}

// Shows a font setting by giving it to the sample label, which is also where LabelToFont reads it
// back. The cast drops a fraction of a point: 10.5 is shown as 10.
void FontToLabel(const VqFontSet& font, TLabel* label)
{
    TFont* f = label->Font();
    f->SetColor(static_cast<TColor>(font.Color));
    f->SetName(font.Name);
    f->SetSize(static_cast<int>(font.Size_pt));
    // The style starts empty, so attributes of the label's earlier font do not carry over.
    TFontStyles style = 0;
    if (font.IsItalic) style |= fsItalic;
    if (font.IsBold) style |= fsBold;
    if (font.IsUnerline) style |= fsUnderline;
    f->SetStyle(style);
}

// The reverse of FontToLabel: the sample label holds the user's choice until a refresh reads it. A
// failure of whatever type leaves as std::logic_error.
void LabelToFont(TLabel* label, VqFontSet& font)
{
    try {
        const TFont* f = label->Font();
        font.Color = static_cast<int32_t>(f->Color());
        font.Name = f->Name();
        font.Size_pt = f->Size();
        font.IsItalic = (f->Style() & fsItalic) != 0;
        font.IsBold = (f->Style() & fsBold) != 0;
        font.IsUnerline = (f->Style() & fsUnderline) != 0;
    } catch (...) {
        throw std::logic_error("Font parameter error");
    }
}

// Indexed by the row of ComboBox1, so the order must match its items Circle, Square, Ellipse,
// Rectangle: row 2 gives 'e'. The letters are the Style_ codes of a mark.
const char kMarkLetters[] = {'c', 's', 'e', 'r'};

} // namespace

// Builds the form in code. A parent is made before its children, items are added before an index
// is selected, and the events are connected after the controls have their starting values. Surface
// and Model come next, because loading the parameters needs the model.
TFMPixtable::TFMPixtable(TComponent* AOwner) : TForm(AOwner)
{
    SetName("FMPixtable");
    SetCaption("Printout image");
    SetBorderIcons(biSystemMenu);
    SetClientWidth(716);
    SetClientHeight(438);
    Font()->SetName("Times New Roman");
    Font()->SetHeight(-12);
    // Ties the dialog to the owner's window only when the owner is a window control; another kind
    // of owner has no window to attach to.
    if (auto* window = dynamic_cast<TWinControl*>(AOwner)) vcl::SetOwnerWindow(this, window);

    Panel1 = Make<TPanel>(this, this, "Panel1", 0, 0, 329, 438);
    Panel1->SetCaption("");
    Panel2 = Make<TPanel>(this, Panel1, "Panel2", 1, 1, 327, 73);
    Panel2->SetCaption("");
    RadioGroup5 = Make<TRadioGroup>(this, Panel2, "RadioGroup5", 4, 2, 145, 66);
    RadioGroup5->SetCaption("DISPLAY MODE");
    // The row number is stored directly as Mode, so NORMAL must stay row 0 and the sphere row 1.
    RadioGroup5->Items()->Add("NORMAL");
    RadioGroup5->Items()->Add("SHPHERE");
    RadioGroup5->SetItemIndex(0);
    BitBtn1 = Make<TBitBtn>(this, Panel2, "BitBtn1", 156, 8, 81, 25);
    BitBtn1->SetCaption("REFRESH");
    BitBtn1->SetDefault(true);
    ComboBox3 = Make<TComboBox>(this, Panel2, "ComboBox3", 156, 42, 97, 21);
    ComboBox3->SetStyle(csDropDownList);
    // BitBtn1Click chooses the bitmap by row number; a change of order here needs the same change
    // in its switch.
    for (const char* z : {"ZOOM 100%", "ZOOM 200%", "ZOOM 400%"}) ComboBox3->Items()->Add(z);
    ComboBox3->SetItemIndex(0);
    CheckBox3 = Make<TCheckBox>(this, Panel2, "CheckBox3", 260, 44, 57, 17);
    CheckBox3->SetCaption("Auto");
    CheckBox3->SetChecked(true);

    PageControl1 = Make<TPageControl>(this, Panel1, "PageControl1", 1, 74, 327, 363);
    auto page = [this](const char* name, const char* caption) {
        auto* t = Make<TTabSheet>(this, PageControl1, name, 0, 0, 319, 335);
        t->SetCaption(caption);
        return t;
    };
    TabSheet1 = page("TabSheet1", "Size");
    TabSheet2 = page("TabSheet2", "Region");
    TabSheet3 = page("TabSheet3", "Appearance");
    TabSheet4 = page("TabSheet4", "Marks");
    TabSheet5 = page("TabSheet5", "Sphere");
    TabSheet6 = page("TabSheet6", "Atom");

    // Size
    LabeledEdit1 = MakeLabeledEdit(this, TabSheet1, "LabeledEdit1", "Image width (mm)", 16, 24, 121);
    Label1 = MakeLabel(this, TabSheet1, "Label1", "Margin", 16, 64);
    LabeledEdit2 = MakeLabeledEdit(this, TabSheet1, "LabeledEdit2", "Left(mm)", 16, 96, 121);
    LabeledEdit3 = MakeLabeledEdit(this, TabSheet1, "LabeledEdit3", "Right (mm)", 160, 96, 121);
    LabeledEdit4 = MakeLabeledEdit(this, TabSheet1, "LabeledEdit4", "Top (mm)", 16, 144, 121);
    LabeledEdit5 = MakeLabeledEdit(this, TabSheet1, "LabeledEdit5", "Bottom (mm)", 160, 144, 121);

    // Region
    LabeledEdit6 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit6", "X min", 16, 24, 121);
    LabeledEdit7 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit7", "X max", 160, 24, 121);
    LabeledEdit8 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit8", "Y min", 16, 72, 121);
    LabeledEdit9 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit9", "Y max", 160, 72, 121);
    LabeledEdit18 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit18", "X Axis name", 16, 128, 121);
    LabeledEdit20 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit20", "X Axis (unit)", 160, 128, 121);
    LabeledEdit19 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit19", "Y Axis name", 16, 176, 121);
    LabeledEdit21 = MakeLabeledEdit(this, TabSheet2, "LabeledEdit21", "Y Axis (unit)", 160, 176, 121);

    // Appearance
    Label3 = MakeLabel(this, TabSheet3, "Label3", "Numeral Font and Color", 16, 8);
    Label4 = MakeLabel(this, TabSheet3, "Label4", "123456", 16, 28);
    // Without this the label would take the font of its parent, and the numeral font kept in it
    // would be lost.
    Label4->SetParentFont(false);
    Button1 = Make<TButton>(this, TabSheet3, "Button1", 200, 26, 89, 25);
    Button1->SetCaption("Change font");
    Label13 = MakeLabel(this, TabSheet3, "Label13", "Axis title font and Color", 16, 64);
    Label14 = MakeLabel(this, TabSheet3, "Label14", "123456", 16, 84);
    Label14->SetParentFont(false);
    Button3 = Make<TButton>(this, TabSheet3, "Button3", 200, 82, 89, 25);
    Button3->SetCaption("Change font");
    Shape2 = Make<TShape>(this, TabSheet3, "Shape2", 16, 124, 25, 25);
    Label2 = MakeLabel(this, TabSheet3, "Label2", "Frame, Tick Color", 48, 130);
    Label5 = MakeLabel(this, TabSheet3, "Label5", "Tick, Frame Line Width (mm)", 16, 164);
    ComboBox2 = Make<TComboBox>(this, TabSheet3, "ComboBox2", 200, 160, 89, 21);
    for (const char* w : {"0.1", "0.2", "0.25", "0.3", "0.4", "0.5", "1", "1..5", "2"}) ComboBox2->Items()->Add(w);
    LabeledEdit10 = MakeLabeledEdit(this, TabSheet3, "LabeledEdit10", "Main Tick Length (mm)", 16, 212, 121);
    LabeledEdit11 = MakeLabeledEdit(this, TabSheet3, "LabeledEdit11", "Sub Tick Length (mm)", 160, 212, 121);

    // Marks
    Label7 = MakeLabel(this, TabSheet4, "Label7", "Style", 16, 8);
    ComboBox1 = Make<TComboBox>(this, TabSheet4, "ComboBox1", 16, 24, 105, 21);
    ComboBox1->SetStyle(csDropDownList);
    for (const char* s : {"Circle", "Square", "Ellipse", "Rectangle"}) ComboBox1->Items()->Add(s);
    // No style is selected at first, and Button2Click adds nothing until one is.
    ComboBox1->SetItemIndex(-1);
    LabeledEdit12 = MakeLabeledEdit(this, TabSheet4, "LabeledEdit12", "X", 136, 24, 73, "90");
    LabeledEdit13 = MakeLabeledEdit(this, TabSheet4, "LabeledEdit13", "Y", 224, 24, 73, "90");
    LabeledEdit14 = MakeLabeledEdit(this, TabSheet4, "LabeledEdit14", "Radius", 16, 72, 73, "20");
    LabeledEdit16 = MakeLabeledEdit(this, TabSheet4, "LabeledEdit16", "Radius", 104, 72, 73, "20");
    LabeledEdit17 = MakeLabeledEdit(this, TabSheet4, "LabeledEdit17", "Angle", 192, 72, 73, "0");
    LabeledEdit15 = MakeLabeledEdit(this, TabSheet4, "LabeledEdit15", "Pen Width(mm)", 16, 120, 73, "0.5");
    Shape1 = Make<TShape>(this, TabSheet4, "Shape1", 104, 116, 25, 25);
    Shape1->Brush()->SetColor(clLime);
    Label6 = MakeLabel(this, TabSheet4, "Label6", "Pen color", 136, 122);
    Button2 = Make<TButton>(this, TabSheet4, "Button2", 224, 116, 73, 25);
    Button2->SetCaption("Add");
    Memo1 = Make<TMemo>(this, TabSheet4, "Memo1", 16, 152, 281, 169);
    Memo1->SetScrollBars(ssBoth);
    // One line of the memo is one mark, so long lines scroll sideways instead of being broken.
    Memo1->SetWordWrap(false);
    Memo1->Lines()->Clear();

    // Sphere
    Label9 = MakeLabel(this, TabSheet5, "Label9", "Parameters for sphereical mapping", 16, 4);
    RadioGroup1 = Make<TRadioGroup>(this, TabSheet5, "RadioGroup1", 16, 24, 129, 57);
    RadioGroup1->SetCaption("Numeral Type");
    // Rows are NumeralType_ values: 0 for type A, 1 for type B.
    RadioGroup1->Items()->Add("TYPE A");
    RadioGroup1->Items()->Add("TYPE B");
    RadioGroup2 = Make<TRadioGroup>(this, TabSheet5, "RadioGroup2", 152, 24, 153, 97);
    RadioGroup2->SetCaption("Map type");
    // The row number is the MapType value, from 0 azimuthal equidistant to 3 orthographic, and is
    // stored in parameter files. Reordering the rows would change the meaning of saved files.
    for (const char* m : {"Azimutha Equidistant", "Stereographic", "Gnomonic", "Orthographic"})
        RadioGroup2->Items()->Add(m);
    Label8 = MakeLabel(this, TabSheet5, "Label8", "Max Angle(deg) for Genomonic", 16, 132);
    Edit1 = Make<TEdit>(this, TabSheet5, "Edit1", 200, 128, 73, 21);
    Label10 = MakeLabel(this, TabSheet5, "Label10", "Minor Tick step", 16, 160);
    Edit2 = Make<TEdit>(this, TabSheet5, "Edit2", 200, 156, 73, 21);
    Label12 = MakeLabel(this, TabSheet5, "Label12", "GRIDS", 16, 192);
    CheckBox1 = Make<TCheckBox>(this, TabSheet5, "CheckBox1", 16, 212, 105, 17);
    CheckBox1->SetCaption("ENABLE GRID");
    Shape3 = Make<TShape>(this, TabSheet5, "Shape3", 136, 208, 25, 25);
    Label11 = MakeLabel(this, TabSheet5, "Label11", "GRID COLOR", 168, 214);
    LabeledEdit22 = MakeLabeledEdit(this, TabSheet5, "LabeledEdit22", "GRID Pen Width", 16, 256, 89);

    // Atom
    Button4 = Make<TButton>(this, TabSheet6, "Button4", 8, 8, 121, 25);
    Button4->SetCaption("Load ZORV Cluster");
    Label15 = MakeLabel(this, TabSheet6, "Label15", "Cluster is not loaded.", 136, 14);
    Label17 = MakeLabel(this, TabSheet6, "Label17", "Structure Visible", 8, 40);
    CheckListBox1 = Make<TCheckListBox>(this, TabSheet6, "CheckListBox1", 8, 56, 145, 65);
    Label19 = MakeLabel(this, TabSheet6, "Label19", "Atomic sites", 8, 126);
    ListBox1 = Make<TListBox>(this, TabSheet6, "ListBox1", 8, 142, 145, 105);
    // Several sites can be selected at once, and Button5Click gives them all the same attributes.
    ListBox1->SetMultiSelect(true);
    Label16 = MakeLabel(this, TabSheet6, "Label16", "Pen width", 164, 126);
    Edit3 = Make<TEdit>(this, TabSheet6, "Edit3", 240, 122, 65, 21);
    Label18 = MakeLabel(this, TabSheet6, "Label18", "Pen Color", 164, 152);
    Shape4 = Make<TShape>(this, TabSheet6, "Shape4", 240, 148, 25, 21);
    Label20 = MakeLabel(this, TabSheet6, "Label20", "Atom Radius(A)", 164, 178);
    Edit4 = Make<TEdit>(this, TabSheet6, "Edit4", 240, 174, 65, 21);
    CheckBox2 = Make<TCheckBox>(this, TabSheet6, "CheckBox2", 164, 200, 97, 17);
    CheckBox2->SetCaption("Visible");
    Button5 = Make<TButton>(this, TabSheet6, "Button5", 164, 222, 89, 25);
    Button5->SetCaption("<< Change");
    Label23 = MakeLabel(this, TabSheet6, "Label23", "Plane Normal", 8, 254);
    Edit5 = Make<TEdit>(this, TabSheet6, "Edit5", 96, 250, 65, 21);
    Edit6 = Make<TEdit>(this, TabSheet6, "Edit6", 168, 250, 65, 21);
    Edit7 = Make<TEdit>(this, TabSheet6, "Edit7", 240, 250, 65, 21);
    Label24 = MakeLabel(this, TabSheet6, "Label24", "Plane Y", 8, 280);
    Edit8 = Make<TEdit>(this, TabSheet6, "Edit8", 96, 276, 65, 21);
    Edit9 = Make<TEdit>(this, TabSheet6, "Edit9", 168, 276, 65, 21);
    Edit10 = Make<TEdit>(this, TabSheet6, "Edit10", 240, 276, 65, 21);
    Label25 = MakeLabel(this, TabSheet6, "Label25", "Distance from Origin(A)", 8, 306);
    Edit11 = Make<TEdit>(this, TabSheet6, "Edit11", 168, 302, 65, 21);

    ScrollBox1 = Make<TScrollBox>(this, this, "ScrollBox1", 329, 0, 387, 438);
    Image1 = Make<TImage>(this, ScrollBox1, "Image1", 0, 0, 105, 105);
    Image1->SetAutoSize(true);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    TMenuItem* file = AddItem(this, MainMenu1->Items(), "File1", "File(&F)");
    AddItem(this, file, "Setdefaultparameter1", "Set default parameter", [this](TObject* s) { Setdefaultparameter1Click(s); });
    AddItem(this, file, "Loadparameters1", "Load parameters", [this](TObject* s) { Loadparameters1Click(s); });
    AddItem(this, file, "N1", "Save parameters", [this](TObject* s) { N1Click(s); });
    // A caption of a single dash is drawn as a separator line.
    AddItem(this, file, "N2", "-");
    AddItem(this, file, "Save300dpiimage1", "Save JPEG 300dpi image", [this](TObject* s) { Save300dpiimage1Click(s); });
    AddItem(this, file, "Save72dpiimage1", "Save JPEG 75dpi image", [this](TObject* s) { Save72dpiimage1Click(s); });
    AddItem(this, file, "SaveBMP300dpiimage1", "Save BMP 300dpi image", [this](TObject* s) { SaveBMP300dpiimage1Click(s); });
    AddItem(this, file, "SaveBMP72dipimage1", "Save BMP 75dip image", [this](TObject* s) { SaveBMP72dipimage1Click(s); });
    // Named Edit1Menu because the form already owns an edit field called Edit1, and component
    // names must be unique within one owner.
    TMenuItem* edit = AddItem(this, MainMenu1->Items(), "Edit1Menu", "Edit(&E)");
    AddItem(this, edit, "Copy300dpiimagetoClipbord1", "Copy 300 dpi image to Clipbord",
            [this](TObject* s) { Copy300dpiimagetoClipbord1Click(s); });
    AddItem(this, edit, "Copy72dpiimagetoClipbord1", "Copy 72dpi image to Clipbord",
            [this](TObject* s) { Copy72dpiimagetoClipbord1Click(s); });
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    // The popup items call the handlers of the Edit menu, so both routes copy the same bitmaps.
    AddItem(this, PopupMenu1->Items(), "Copy300dpiimagetoClipbord2", "Copy 300 dpi image to Clipbord",
            [this](TObject* s) { Copy300dpiimagetoClipbord1Click(s); });
    AddItem(this, PopupMenu1->Items(), "Copy75dpiimagetoClipbord1", "Copy 75 dpi image to Clipbord",
            [this](TObject* s) { Copy72dpiimagetoClipbord1Click(s); });
    vcl::SetPopupMenu(Image1, PopupMenu1);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetDefaultExt("jpg");
    SaveDialog1->SetFileName("Default");
    SaveDialog1->SetFilter("jpg|*.jpg");
    // SaveJpeg writes to the chosen name without a further question, so the dialog has to ask
    // before a file is replaced.
    SaveDialog1->SetOptions(SaveDialog1->Options() | ofOverwritePrompt);
    SaveDialog2 = new TSaveDialog(this);
    SaveDialog2->SetName("SaveDialog2");
    SaveDialog2->SetDefaultExt("bmp");
    SaveDialog2->SetFileName("default.bmp");
    SaveDialog2->SetFilter("bmp|*.bmp");
    SaveDialog2->SetOptions(SaveDialog2->Options() | ofOverwritePrompt);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetFilter("xml_pt|*.xml_pt|*.*|*.*");
    SaveDialog3 = new TSaveDialog(this);
    SaveDialog3->SetName("SaveDialog3");
    SaveDialog3->SetFilter("xml_pt|*.xml_pt|*.*|*.*");
    OpenDialog2 = new TOpenDialog(this);
    OpenDialog2->SetName("OpenDialog2");
    OpenDialog2->SetFilter("xml_cl|*.xml_cl|*.*|*.*");
    ColorDialog1 = new TColorDialog(this);
    ColorDialog1->SetName("ColorDialog1");
    FontDialog1 = new TFontDialog(this);
    FontDialog1->SetName("FontDialog1");

    // Events: the "Auto" wiring.
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    RadioGroup5->OnExit = [this](TObject* s) { BitBtn1Click(s); };
    ComboBox3->OnChange = [this](TObject* s) { ComboBox3Change(s); };
    // One handler serves all plain input fields, since a refresh reads every bound control and
    // need not know which one was left.
    const TNotifyEvent autoExit = [this](TObject* s) { LabeledEdit1Exit(s); };
    for (TWinControl* c : std::initializer_list<TWinControl*>{
             LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6, LabeledEdit7,
             LabeledEdit8, LabeledEdit9, LabeledEdit18, LabeledEdit19, LabeledEdit20, LabeledEdit21,
             LabeledEdit22, ComboBox2, Edit1, Edit2, RadioGroup1, RadioGroup2})
        c->OnExit = autoExit;
    CheckBox1->OnClick = autoExit;
    Edit11->OnExit = [this](TObject* s) { Edit11Exit(s); };
    // A click refreshes at once, in addition to the refresh when the focus leaves the group.
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };
    RadioGroup2->OnClick = [this](TObject* s) { RadioGroup2Click(s); };
    CheckListBox1->OnClickCheck = [this](TObject* s) { CheckListBox1ClickCheck(s); };
    Shape2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Shape2MouseDown(s, b, sh, x, y); };
    Shape3->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Shape3MouseDown(s, b, sh, x, y); };
    Shape3->OnContextPopup = [this](TObject* s, TPoint p, bool& handled) { Shape3ContextPopup(s, p, handled); };
    Shape1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Shape1MouseDown(s, b, sh, x, y); };
    Shape4->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Shape4MouseDown(s, b, sh, x, y); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
    Button5->OnClick = [this](TObject* s) { Button5Click(s); };
    // Must be set before DoCreate below, which raises the event.
    OnCreate = [this](TObject* s) { FormCreate(s); };

    // Published before the model exists; GetMatrixNumeral and GetPrintoutImage give usable objects
    // only after the next two lines.
    FMPixtable = this;
    Surface = new VqPrintoutImage;
    Model = new VqMatrixNumeral;
    PageControl1->SetActivePageIndex(1);
    // Fills only the model. The controls receive the values later, when Execute calls
    // ShowParameters.
    LoadDefaultParameters();
    DoCreate();
}

// Starts from the stored settings when there are any. A missing file is normal and silent; a
// refused one is reported and leaves the model with the defaults of its constructor, because
// LoadParameters changes nothing when it fails. The next refresh that completes writes the current
// settings over the refused file.
void TFMPixtable::LoadDefaultParameters()
{
    // No file yet: the first run writes it.
    const std::string file = DefaultParameterFile();
    if (!FileExists(file)) return;
    // Stays empty on success, so it serves as both the failure flag and the reason shown to the
    // user.
    std::string refusal;
    try {
        if (!LoadParameters(*Model, file)) refusal = "it is not a parameter file";
    } catch (const std::exception& e) {
        refusal = e.what();
    } catch (...) {
        refusal = "it cannot be read";
    }
    if (!refusal.empty())
        MessageDlg("The parameter file " + file + " is refused: " + refusal + ". The default parameters are used.",
                   mtWarning, mbOK);
}

// The form owns Surface and Model. The host and its bitmap are borrowed and are left alone here.
TFMPixtable::~TFMPixtable()
{
    delete Surface;
    delete Model;
    Surface = nullptr;
    Model = nullptr;
    FMPixtable = nullptr;
    Bind.Clear();
}

void TFMPixtable::FormCreate(TObject*) { PageControl1->SetActivePageIndex(0); }

// Prepares the model from the host's current window, draws once and then runs the dialog modally.
// Without a current window it reports the error and the dialog does not open.
void TFMPixtable::Execute(VqPexaHost* host)
{
    // Needed before the first refresh below, which returns at once while events are disabled.
    EventsEnabled = true;
    CurrentHost = host;
    try {
        const int window = host->GetCurrentWindow();
        if (window < 0) throw std::logic_error("Please select window");
        // Selected before the image and bitmap are fetched, so that they belong to this window.
        host->SelectWindow(window);
        // A failure while preparing does not stop the dialog from opening; the user can still
        // change settings and press REFRESH.
        try {
            {
                const VqFloatMatrix* image = host->GetImage();
                // Only the size of the image is needed. A null image leaves the default matrix,
                // whose size is then used, and the block frees the copy before the figure is
                // rendered.
                VqFloatMatrix copy;
                if (image) copy = *image;
                Model->ImageColumns = copy.GetColSize();
                Model->ImageRows = copy.GetRowSize();
            }
            // Borrowed from the host, not copied: it must stay alive for as long as the dialog can
            // render.
            Model->ImageBitmap = host->GetBitmap();
            ReadHostAttributes();
            // The controls must be filled before the refresh on the next line, because that
            // refresh reads them back into the model.
            ShowParameters();
            BitBtn1Click(BitBtn1);
        } catch (...) {
        }
        ShowModal();
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    } catch (const std::string& text) {
        MessageDlg(text, mtWarning, mbOK);
    } catch (...) {
        MessageDlg("Undefined error", mtWarning, mbOK);
    }
}

// Rebuilds the bindings and fills the controls from the model. It can also run in the middle of a
// refresh, when ReadParameters resets the layout. The bindings hold addresses of the model's
// members, so the model object must not be replaced while they are in use.
void TFMPixtable::ShowParameters()
{
    // Filling a control can raise its change events; the flag turns a refresh started that way
    // into a no-op, so half-filled controls are not read back.
    EventsEnabled = false;
    try {
        VqMatrixNumeral& m = *Model;
        // Without this, each call would add a second set of bindings to the same controls.
        Bind.Clear();
        Bind.AddCheckBoxBool(CheckBox1, &m.GridEnabled);
        Bind.AddShapeBrushLong(Shape3, &m.GridColor);
        Bind.AddLabeledEditLDouble(LabeledEdit22, &m.GridPenWidth_);
        Bind.AddRadioGroupLong(RadioGroup5, &m.Mode);
        Bind.AddRadioGroupLong(RadioGroup1, &m.NumeralType_);
        Bind.AddRadioGroupLong(RadioGroup2, &m.MapType);
        Bind.AddEditLDouble(Edit1, &m.SmMaxAngle_deg);
        Bind.AddEditLDouble(Edit2, &m.SmTickMinorStep);
        Bind.AddLabeledEditLDouble(LabeledEdit1, &m.ImageWidth_mm);
        Bind.AddLabeledEditLDouble(LabeledEdit2, &m.LeftMargin_mm);
        Bind.AddLabeledEditLDouble(LabeledEdit3, &m.RightMargin_mm_);
        Bind.AddLabeledEditLDouble(LabeledEdit4, &m.TopMargin_mm);
        Bind.AddLabeledEditLDouble(LabeledEdit5, &m.BottomMargin_mm);
        Bind.AddLabeledEditLDouble(LabeledEdit6, &m.XMin);
        Bind.AddLabeledEditLDouble(LabeledEdit7, &m.XMax);
        Bind.AddLabeledEditLDouble(LabeledEdit8, &m.YMin);
        Bind.AddLabeledEditLDouble(LabeledEdit9, &m.YMax);
        Bind.AddLabeledEditString(LabeledEdit18, &m.XName);
        Bind.AddLabeledEditString(LabeledEdit20, &m.XUnit);
        Bind.AddLabeledEditString(LabeledEdit19, &m.YName);
        Bind.AddLabeledEditString(LabeledEdit21, &m.YUnit);
        Bind.AddShapeBrushLong(Shape2, &m.PenColor);
        Bind.AddLabeledEditLDouble(LabeledEdit10, &m.MainTickLength);
        Bind.AddLabeledEditLDouble(LabeledEdit11, &m.SubTickLength);
        Bind.ToControls();

        // From here on the values are outside Bind. Each needs its counterpart in ReadParameters,
        // and a new setting handled this way must be added to both methods.
        ComboBox2->SetText(FloatToStr(static_cast<double>(m.PenWidth_mm)));
        FontToLabel(m.NumeralFont, Label4);
        FontToLabel(m.AxisTitleFont, Label14);
        std::vector<std::string> lines;
        MarksToTextLines(m.Marks, lines);
        LinesToMemo(lines, Memo1);
        // A zero vector has no direction, so the model itself gets a default before it is shown:
        // (0, 0, 0) becomes (0, 0, 1) for the normal and (1, 0, 0) for the axis in the plane.
        if (Norm(m.PlaneNormal) == 0) m.PlaneNormal.Z() = 1;
        if (Norm(m.PlaneXAxis) == 0) m.PlaneXAxis.X() = 1;
        Edit5->SetText(FloatToStr(static_cast<double>(m.PlaneNormal.X())));
        Edit6->SetText(FloatToStr(static_cast<double>(m.PlaneNormal.Y())));
        Edit7->SetText(FloatToStr(static_cast<double>(m.PlaneNormal.Z())));
        Edit8->SetText(FloatToStr(static_cast<double>(m.PlaneXAxis.X())));
        Edit9->SetText(FloatToStr(static_cast<double>(m.PlaneXAxis.Y())));
        Edit10->SetText(FloatToStr(static_cast<double>(m.PlaneXAxis.Z())));
        // Shown in angstroms and kept in metres: 2.5e-10 m appears as 2.5. ReadParameters applies
        // the inverse factor.
        Edit11->SetText(FloatToStr(static_cast<double>(m.PlaneDistance_m * 1e10L)));
    } catch (...) {
        // Events are enabled again before the error travels on; otherwise every later refresh
        // would return without doing anything.
        EventsEnabled = true;
        throw;
    }
    EventsEnabled = true;
}

// Copies the controls into the model in a fixed order, ending at the first read that throws.
// Settings read before that point have their new values, later ones keep their old values, and the
// caller goes on to render with the mixture.
void TFMPixtable::ReadParameters()
{
    VqMatrixNumeral& m = *Model;
    try {
        // Taken before FromControls overwrites both members; they are the only record of which
        // mode and numeral type the present layout was made for.
        const int32_t mode = m.Mode, numeralType = m.NumeralType_;
        Bind.FromControls();
        LabelToFont(Label4, m.NumeralFont);
        LabelToFont(Label14, m.AxisTitleFont);
        try {
            m.PenWidth_mm = StrToFloat(ComboBox2->Text());
        } catch (...) {
            throw std::logic_error("Pen width error");
        }
        std::vector<std::string> lines;
        MemoToLines(Memo1, lines);
        // The memo text is the source of the marks: deleting a line there removes its mark at the
        // next refresh.
        TextLinesToMarks(lines, m.Marks);
        // A change of mode or numeral type has just replaced the image width and margins in the
        // model. The controls must show them now, or the next refresh would read the old layout
        // back.
        if (SetDefaultLayoutOnChange(m, mode, numeralType)) ShowParameters();
        m.PlaneNormal.X() = StrToFloat(Edit5->Text());
        m.PlaneNormal.Y() = StrToFloat(Edit6->Text());
        m.PlaneNormal.Z() = StrToFloat(Edit7->Text());
        m.PlaneXAxis.X() = StrToFloat(Edit8->Text());
        m.PlaneXAxis.Y() = StrToFloat(Edit9->Text());
        m.PlaneXAxis.Z() = StrToFloat(Edit10->Text());
        m.PlaneDistance_m = static_cast<long double>(StrToFloat(Edit11->Text())) * 1e-10L;
    } catch (...) {
    }
}

// Builds one flag per row, in the order FillStructureList used, so flag i belongs to cluster i. An
// empty list gives an empty vector.
void TFMPixtable::ReadStructureVisibility()
{
    std::vector<bool> visible;
    for (int i = 0; i < CheckListBox1->Count(); ++i) visible.push_back(CheckListBox1->Checked(i));
    Model->StructureVisible = visible;
}

void TFMPixtable::FillStructureList()
{
    CheckListBox1->Items()->Clear();
    for (size_t i = 0; i < Model->StructureNames.size(); ++i) {
        CheckListBox1->Items()->Add(Model->StructureNames[i]);
        // A cluster without a stored flag is shown unchecked, which also avoids reading past the
        // end of a shorter vector.
        CheckListBox1->SetChecked(static_cast<int>(i), i < Model->StructureVisible.size() && Model->StructureVisible[i]);
    }
}

// Rows follow the map's key order, and FindAtomEntry and Button5Click rely on row i being map
// entry i. The order is that of text, so "Cluster 10:" comes before "Cluster 2:". The list must be
// refilled whenever keys are added or removed.
void TFMPixtable::FillAtomList()
{
    ListBox1->Items()->Clear();
    for (const auto& entry : Model->AtomAttributes) ListBox1->Items()->Add(entry.first);
}

// Also used after a partly read file, so both lists match the clusters that were kept.
void TFMPixtable::ShowClusterLists(const std::string& fileName)
{
    Label15->SetCaption(ExtractFileName(fileName));
    FillStructureList();
    FillAtomList();
}

// The refresh behind the button and the automatic updates: controls to model, model to bitmaps,
// the chosen bitmap to the screen, settings to disk. Only std::logic_error is reported here; other
// exceptions pass to the caller.
void TFMPixtable::BitBtn1Click(TObject*)
{
    if (!EventsEnabled) return;
    try {
        // Overwrites the visibility flags of the model, so the check list must already match the
        // loaded clusters when a refresh starts.
        ReadStructureVisibility();
        ReadParameters();
        WriteAxisAttributes();
        Model->Render(*Surface);
        const TBitmap* shown = nullptr;
        // The three bitmaps stand in the ratio 1 : 2 : 4, matching 100%, 200% and 400%; zooming
        // picks a finer rendering instead of stretching one. Without a selected row the old
        // picture stays.
        switch (ComboBox3->ItemIndex()) {
        case 0: shown = Surface->Bitmap75; break;
        case 1: shown = Surface->Bitmap150; break;
        case 2: shown = Surface->Bitmap300; break;
        default: break;
        }
        if (shown) {
            Image1->Picture()->Bitmap()->Assign(shown);
            // The control takes the size of the bitmap so that the scroll box around it covers the
            // whole figure.
            Image1->SetWidth(shown->Width());
            Image1->SetHeight(shown->Height());
        }
        // Reached only when the render has succeeded, so settings that made it throw are not
        // stored by this refresh.
        SaveParameters(*Model, DefaultParameterFile());
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

// With the box cleared, edits wait in the controls until REFRESH is pressed.
void TFMPixtable::Auto()
{
    if (CheckBox3->Checked()) BitBtn1Click(BitBtn1);
}

void TFMPixtable::ComboBox3Change(TObject*) { Auto(); }
void TFMPixtable::LabeledEdit1Exit(TObject*) { Auto(); }
void TFMPixtable::Edit11Exit(TObject*) { Auto(); }
void TFMPixtable::RadioGroup1Click(TObject*) { Auto(); }
void TFMPixtable::RadioGroup2Click(TObject*) { Auto(); }
void TFMPixtable::CheckListBox1ClickCheck(TObject*) { Auto(); }

// The swatch's brush holds the chosen colour; cancelling leaves it unchanged. The frame and grid
// swatches are bound to the model, so a refresh applies them. The other two are read only when a
// mark is added or atom attributes are changed, and therefore pass false.
void TFMPixtable::PickColor(TShape* swatch, bool autoRefresh)
{
    ColorDialog1->SetColor(swatch->Brush()->Color());
    if (!ColorDialog1->Execute()) return;
    swatch->Brush()->SetColor(ColorDialog1->Color());
    swatch->Invalidate();
    if (autoRefresh) Auto();
}

void TFMPixtable::Shape2MouseDown(TObject*, TMouseButton, TShiftState, int, int) { PickColor(Shape2, true); }
void TFMPixtable::Shape3MouseDown(TObject*, TMouseButton, TShiftState, int, int) { PickColor(Shape3, true); }

// The right button opens nothing on the grid colour's shape.
void TFMPixtable::Shape3ContextPopup(TObject*, TPoint, bool&) {}
void TFMPixtable::Shape1MouseDown(TObject*, TMouseButton, TShiftState, int, int) { PickColor(Shape1, false); }
void TFMPixtable::Shape4MouseDown(TObject*, TMouseButton, TShiftState, int, int) { PickColor(Shape4, false); }

// The choice is kept in the sample label, and ReadParameters takes it from there at the next
// refresh.
void TFMPixtable::PickFont(TLabel* sample)
{
    FontDialog1->Font()->Assign(sample->Font());
    if (!FontDialog1->Execute()) return;
    sample->Font()->Assign(FontDialog1->Font());
    Auto();
}

void TFMPixtable::Button1Click(TObject*) { PickFont(Label4); }
void TFMPixtable::Button3Click(TObject*) { PickFont(Label14); }

// Writes the mark as a text line instead of adding it to the model; the refresh parses the memo. A
// circle with the starting values of the fields and the lime swatch gives
// "c,90,90,20,20,0,0.5,00FF00".
void TFMPixtable::Button2Click(TObject*)
{
    const int style = ComboBox1->ItemIndex();
    if (style < 0 || style > 3) return;
    char colour[16];
    // The digits are in TColor order, blue, green, red: pure red prints as 0000FF. The mask keeps
    // the value to six digits, which fit the buffer with their terminator.
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(Shape1->Brush()->Color()) & 0xFFFFFFu);
    std::string line(1, kMarkLetters[style]);
    // The order is that of the fields in the line: X, Y, both radii, angle, pen width. It differs
    // from the numbering of the controls, with LabeledEdit15 last.
    for (TLabeledEdit* e : {LabeledEdit12, LabeledEdit13, LabeledEdit14, LabeledEdit16, LabeledEdit17, LabeledEdit15})
        line += "," + e->Text();
    line += std::string(",") + colour;
    Memo1->Lines()->Add(line);
    Auto();
}

void TFMPixtable::Button4Click(TObject*)
{
    try {
        if (!OpenDialog2->Execute()) return;
        LoadClusterFile(*Model, OpenDialog2->FileName());
        // Has to come before the refresh. BitBtn1Click reads visibility from the check list, and
        // rows left from the previous file would replace the flags just rebuilt.
        ShowClusterLists(OpenDialog2->FileName());
        BitBtn1Click(BitBtn1);
    } catch (const VqClusterReadError& e) {
        // The dialog lists the clusters that were kept.
        ShowClusterLists(OpenDialog2->FileName());
        ShowExceptionMessage(e);
    } catch (const std::logic_error& e) {
        ShowExceptionMessage(e);
    }
}

namespace {

// The entry at the list position; an index below 1 takes the first entry. End when the map is
// empty or the index lies beyond its last entry.
std::map<std::string, VqAtomAttribute>::iterator FindAtomEntry(std::map<std::string, VqAtomAttribute>& map, int index)
{
    // With three entries, 0 to 2 are accepted and 3 gives end.
    if (map.empty() || index >= static_cast<int>(map.size())) return map.end();
    auto it = map.begin();
    // Map iterators move one step at a time. Index 2 takes two steps to the third entry; 0 and -1
    // take none.
    for (int i = 1; i <= index; ++i) ++it;
    return it;
}

} // namespace

// Copies one site's attributes into the edit fields without changing the model. With several rows
// selected, the fields show the one at ItemIndex.
void TFMPixtable::ListBox1Click(TObject*)
{
    auto it = FindAtomEntry(Model->AtomAttributes, ListBox1->ItemIndex());
    if (it == Model->AtomAttributes.end()) return;
    const VqAtomAttribute& a = it->second;
    Edit3->SetText(FloatToStr(static_cast<double>(a.PenWidth_mm)));
    Shape4->Brush()->SetColor(static_cast<TColor>(a.Color));
    // Metres to angstroms; Button5Click converts back with 1e-10.
    Edit4->SetText(FloatToStr(static_cast<double>(a.Radius_m * 1e10L)));
    CheckBox2->SetChecked(a.Visible);
}

// Gives the values in the fields to each selected site. The map and the list are walked together,
// so with rows 0 and 2 selected the first and third entries change. This is the way edited
// attributes reach the model, since ReadParameters does not touch them.
void TFMPixtable::Button5Click(TObject*)
{
    int i = 0;
    for (auto& entry : Model->AtomAttributes) {
        // Stops when the map has more entries than the list has rows, so Selected is not asked for
        // a row that does not exist.
        if (i >= ListBox1->Count()) break;
        if (ListBox1->Selected(i)) {
            VqAtomAttribute& a = entry.second;
            a.PenWidth_mm = StrToFloat(Edit3->Text());
            a.Color = static_cast<int32_t>(Shape4->Brush()->Color());
            // Angstroms to metres: an entry of 0.5 is stored as 5e-11.
            a.Radius_m = static_cast<long double>(StrToFloat(Edit4->Text())) * 1e-10L;
            a.Visible = CheckBox2->Checked();
        }
        ++i;
    }
    Auto();
}

// Guards the exports against a null or zero-sized bitmap. It shows the message itself, so callers
// simply return on false.
bool TFMPixtable::FigureDrawn(const TBitmap* bitmap)
{
    if (bitmap && bitmap->Width() > 0 && bitmap->Height() > 0) return true;
    MessageDlg("The figure has not been drawn yet: press REFRESH first", mtWarning, mbOK);
    return false;
}

// Writes the bitmap of the last render and does not draw again; with Auto off, later edits in the
// controls are not part of it.
void TFMPixtable::SaveJpeg(const TBitmap* bitmap)
{
    if (!FigureDrawn(bitmap)) return;
    // The name is proposed without an extension; the dialog's default extension "jpg" is added
    // when the user types none.
    SaveDialog1->SetFileName(ProposedExportName(CurrentHost ? CurrentHost->GetTitle() : ""));
    if (!SaveDialog1->Execute()) return;
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SaveToFile(SaveDialog1->FileName());
}

// Follows the same steps as SaveJpeg, but the bitmap writes itself and needs no conversion.
void TFMPixtable::SaveBmp(const TBitmap* bitmap)
{
    if (!FigureDrawn(bitmap)) return;
    SaveDialog2->SetFileName(ProposedExportName(CurrentHost ? CurrentHost->GetTitle() : ""));
    if (!SaveDialog2->Execute()) return;
    bitmap->SaveToFile(SaveDialog2->FileName());
}

void TFMPixtable::CopyToClipboard(const TBitmap* bitmap)
{
    if (!FigureDrawn(bitmap)) return;
    Clipboard()->Assign(bitmap);
}

void TFMPixtable::Save300dpiimage1Click(TObject*) { SaveJpeg(Surface->Bitmap300); }
// The small exports use Bitmap75, the bitmap shown at 100% zoom.
void TFMPixtable::Save72dpiimage1Click(TObject*) { SaveJpeg(Surface->Bitmap75); }
void TFMPixtable::SaveBMP300dpiimage1Click(TObject*) { SaveBmp(Surface->Bitmap300); }
void TFMPixtable::SaveBMP72dipimage1Click(TObject*) { SaveBmp(Surface->Bitmap75); }
void TFMPixtable::Copy300dpiimagetoClipbord1Click(TObject*) { CopyToClipboard(Surface->Bitmap300); }
void TFMPixtable::Copy72dpiimagetoClipbord1Click(TObject*) { CopyToClipboard(Surface->Bitmap75); }

// Cancelling changes nothing. An error thrown while loading leaves before the controls are
// touched, and they still match the model because LoadParameters then changes nothing.
void TFMPixtable::Loadparameters1Click(TObject*)
{
    OpenDialog1->SetDefaultExt("xml_pt");
    if (!OpenDialog1->Execute()) return;
    LoadParameters(*Model, OpenDialog1->FileName());
    // The controls would otherwise be read back over the values just loaded.
    ShowParameters();
    // This refresh also saves to the default file, so the loaded settings become those of the next
    // start.
    BitBtn1Click(BitBtn1);
}

// Writes the model as the last refresh left it, without reading the controls first.
void TFMPixtable::N1Click(TObject*)
{
    SaveDialog3->SetDefaultExt("xml_pt");
    if (!SaveDialog3->Execute()) return;
    SaveParameters(*Model, SaveDialog3->FileName());
}

// Resets only the image width and margins, for the mode and numeral type now in the model; axes,
// fonts, marks and atoms stay.
void TFMPixtable::Setdefaultparameter1Click(TObject*)
{
    SetDefaultLayout(*Model);
    // Puts the reset values into the controls, which the following refresh reads back.
    ShowParameters();
    BitBtn1Click(BitBtn1);
}
