// The graph window: one page with one graph whose series other forms put in; zoom with the mouse,
// automatic scaling, flipped axes, the data coordinates under the cursor, and a folding side
// panel to pick a series, change its marks, colour and visibility, see its points and save them.
#pragma once

#include "platform/vcl/vcl.h"
#include "plot/TSPaper.h"

#include <string>

class TFViewGraph : public TForm {
public:
    explicit TFViewGraph(TComponent* AOwner);
    ~TFViewGraph() override;

    void AddData(const TSData& series);
    void ClearData();
    void SetXAxisTitle(int index, const std::string& title);
    void SetYAxisTitle(int index, const std::string& title);
    void Redraw();
    void UpdatePanel();

    // Event handlers, as the form's components call them.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Image2Click(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1DblClick(TObject* Sender);
    void AutoScale1Click(TObject* Sender);
    void CopyToClipBord1Click(TObject* Sender);
    void Printout1Click(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void Image3DblClick(TObject* Sender);
    void CheckBox4Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void CheckBox2Click(TObject* Sender);
    void CheckBox3Click(TObject* Sender);
    void CheckBox5Click(TObject* Sender);
    void Button3Click(TObject* Sender);

    TImage* Image1;
    TStatusBar* StatusBar1;
    TPanel* Panel1;
    TImage* Image2;
    TPanel* Panel2;
    TCheckBox* CheckBox5;
    TCheckBox* CheckBox6;
    TComboBox* ComboBox1;
    TCheckBox* CheckBox4;
    TCheckBox* CheckBox1;
    TLabel* Label4;
    TComboBox* ComboBox2;
    TLabel* Label1;
    TImage* Image3;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TStringGrid* StringGrid1;
    TButton* Button3;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox3;
    TTimer* Timer1;
    TPopupMenu* PopupMenu1;
    TMenuItem* AutoScale1;
    TMenuItem* CopyToClipBord1;
    TMenuItem* Printout1;
    TSaveDialog* SaveDialog1;
    TPrintDialog* PrintDialog1;
    TColorDialog* ColorDialog1;

    int FCount = 0;               // settle ticks left before the picture is rebuilt
    bool FPanelCollapsed = true;  // side panel folded to its 8-pixel strip
    TSPaper Paper;

private:
    void BuildControls();
    TSGraph& Graph0();
    TSData* SelectedSeries();
    void RestartSettle();
    void ApplyPanelState();
    void PaintSwatch(const TSData& series);
    void DrawRubberBand();
    bool WriteCsv(const TSData& series, const String& fileName);
};

// The graph window of this plug-in; null until a form creates it, cleared when it is destroyed.
extern TFViewGraph* FViewGraph;
