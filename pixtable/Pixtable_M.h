// The figure dialog: the controls that drive the figure, the drawn figure beside them, and the
// commands that export it. One dialog lives from the first run until the plug-in is released.
#pragma once

#include <stdexcept>

#include <memory>
#include <string>

#include "pixtable/Bindcomponent.h"
#include "platform/vcl/vcl.h"

class VqMatrixNumeral;
class VqPexaHost;
class VqPrintoutImage;

class TFMPixtable : public TForm {
public:
    explicit TFMPixtable(TComponent* AOwner);
    ~TFMPixtable() override;

    // Sets the dialog up on the host's current window and shows it modally.
    void Execute(VqPexaHost* host);
    void ShowParameters();
    // Never fails: the read-back ends silently at the first control that cannot be read.
    void ReadParameters();
    void ReadStructureVisibility();
    void ShowClusterLists(const std::string& fileName);
    // The default parameter file into the model, when there is one; a refused file is reported
    // and the model keeps its defaults.
    void LoadDefaultParameters();
    void FillStructureList();
    void FillAtomList();

    void FormCreate(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void ComboBox3Change(TObject* Sender);
    void LabeledEdit1Exit(TObject* Sender);
    void Edit11Exit(TObject* Sender);
    void RadioGroup1Click(TObject* Sender);
    void RadioGroup2Click(TObject* Sender);
    void CheckListBox1ClickCheck(TObject* Sender);
    void Shape2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape3ContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
    void Shape1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape4MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Button1Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Save300dpiimage1Click(TObject* Sender);
    void Save72dpiimage1Click(TObject* Sender);
    void SaveBMP300dpiimage1Click(TObject* Sender);
    void SaveBMP72dipimage1Click(TObject* Sender);
    void Copy300dpiimagetoClipbord1Click(TObject* Sender);
    void Copy72dpiimagetoClipbord1Click(TObject* Sender);
    void Loadparameters1Click(TObject* Sender);
    void N1Click(TObject* Sender);
    void Setdefaultparameter1Click(TObject* Sender);

    TPanel* Panel1;        // left
    TPanel* Panel2;        // top
    TRadioGroup* RadioGroup5;
    TBitBtn* BitBtn1;
    TComboBox* ComboBox3;
    TCheckBox* CheckBox3;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheet3;
    TTabSheet* TabSheet4;
    TTabSheet* TabSheet5;
    TTabSheet* TabSheet6;
    TLabeledEdit* LabeledEdit1;
    TLabel* Label1;
    TLabeledEdit* LabeledEdit2;
    TLabeledEdit* LabeledEdit3;
    TLabeledEdit* LabeledEdit4;
    TLabeledEdit* LabeledEdit5;
    TLabeledEdit* LabeledEdit6;
    TLabeledEdit* LabeledEdit7;
    TLabeledEdit* LabeledEdit8;
    TLabeledEdit* LabeledEdit9;
    TLabeledEdit* LabeledEdit18;
    TLabeledEdit* LabeledEdit20;
    TLabeledEdit* LabeledEdit19;
    TLabeledEdit* LabeledEdit21;
    TLabel* Label3;
    TLabel* Label4;
    TButton* Button1;
    TLabel* Label13;
    TLabel* Label14;
    TButton* Button3;
    TShape* Shape2;
    TLabel* Label2;
    TLabel* Label5;
    TComboBox* ComboBox2;
    TLabeledEdit* LabeledEdit10;
    TLabeledEdit* LabeledEdit11;
    TLabel* Label7;
    TComboBox* ComboBox1;
    TLabeledEdit* LabeledEdit12;
    TLabeledEdit* LabeledEdit13;
    TLabeledEdit* LabeledEdit14;
    TLabeledEdit* LabeledEdit16;
    TLabeledEdit* LabeledEdit17;
    TLabeledEdit* LabeledEdit15;
    TShape* Shape1;
    TLabel* Label6;
    TButton* Button2;
    TMemo* Memo1;
    TLabel* Label9;
    TRadioGroup* RadioGroup1;
    TRadioGroup* RadioGroup2;
    TLabel* Label8;
    TEdit* Edit1;
    TLabel* Label10;
    TEdit* Edit2;
    TLabel* Label12;
    TCheckBox* CheckBox1;
    TShape* Shape3;
    TLabel* Label11;
    TLabeledEdit* LabeledEdit22;
    TButton* Button4;
    TLabel* Label15;
    TLabel* Label17;
    TCheckListBox* CheckListBox1;
    TLabel* Label19;
    TListBox* ListBox1;
    TLabel* Label16;
    TEdit* Edit3;
    TLabel* Label18;
    TShape* Shape4;
    TLabel* Label20;
    TEdit* Edit4;
    TCheckBox* CheckBox2;
    TButton* Button5;
    TLabel* Label23;
    TEdit* Edit5;
    TEdit* Edit6;
    TEdit* Edit7;
    TLabel* Label24;
    TEdit* Edit8;
    TEdit* Edit9;
    TEdit* Edit10;
    TLabel* Label25;
    TEdit* Edit11;
    TScrollBox* ScrollBox1;
    TImage* Image1;
    TMainMenu* MainMenu1;
    TPopupMenu* PopupMenu1;
    TSaveDialog* SaveDialog1;
    TSaveDialog* SaveDialog2;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog3;
    TOpenDialog* OpenDialog2;
    TColorDialog* ColorDialog1;
    TFontDialog* FontDialog1;

    bool EventsEnabled = true;
    VqBindComponent Bind;
    VqPrintoutImage* Surface = nullptr;  // owned
    VqMatrixNumeral* Model = nullptr;    // owned

private:
    void Auto();
    void PickColor(TShape* swatch, bool autoRefresh);
    void PickFont(TLabel* sample);
    // The bitmap is written only when a figure has been drawn.
    bool FigureDrawn(const TBitmap* bitmap);
    void SaveJpeg(const TBitmap* bitmap);
    void SaveBmp(const TBitmap* bitmap);
    void CopyToClipboard(const TBitmap* bitmap);

};

extern TFMPixtable* FMPixtable;
extern VqPexaHost* CurrentHost;

VqMatrixNumeral* GetMatrixNumeral();
VqPrintoutImage* GetPrintoutImage();

// The host program's path with ".xml_pt" for its extension.
std::string DefaultParameterFile();
// The window title without the extension of its file-name part.
std::string ProposedExportName(const std::string& title);
// A failure while the clusters were read. The clusters read so far stay (a cluster that fails its
// checks is kept), and the structure list and the atom attributes have been rebuilt from them.
class VqClusterReadError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The cluster list of the file; "This is not ZORV cluster file" when it holds none, and nothing
// changes. Other failures of the reading throw VqClusterReadError.
void LoadClusterFile(VqMatrixNumeral& model, const std::string& fileName);
