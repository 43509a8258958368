// The cluster creation form: picks a unit cell of the document's catalogue, the emitting site,
// the crystal rotation, the emitters, the shape and size of the cluster and optional cuts along
// z, and lets the document's cluster generator replace the cluster list; then opens the cluster
// view. A menu saves and loads the whole unit-cell catalogue.
#pragma once

#include "platform/vcl/vcl.h"

class TFMCreateCluster : public TForm {
public:
    explicit TFMCreateCluster(TComponent* Owner);
    ~TFMCreateCluster() override;

    // Refills the structure list from the catalogue and the element list with 1:H … 54:Xe.
    void RefreshCatalogue();

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* SaveCrystalstrucure1;
    TMenuItem* LoadCrystalStructures1;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;  // Bulk
    TTabSheet* TabSheet2;  // Impurity
    TLabel* Label1;
    TListBox* ListBox1;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label8;
    TListBox* ListBox2;
    TLabel* Label25;
    TEdit* Edit10;
    TEdit* Edit11;
    TEdit* Edit12;
    TCheckBox* CheckBox1;
    TRadioGroup* RadioGroup2;
    TRadioGroup* RadioGroup1;
    TRadioGroup* RadioGroup4;
    TEdit* Edit21;
    TUpDown* UpDown21;
    TEdit* Edit4;
    TCheckBox* CheckBox2;
    TEdit* Edit5;
    TCheckBox* CheckBox3;
    TEdit* Edit6;
    TButton* Button3;
    TRadioGroup* RadioGroup3;
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TComboBox* ComboBox1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    void FormCreate(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void UpDown21ChangingEx(TObject* Sender, bool& AllowChange, short NewValue, TUpDownDirection Direction);
    void Edit21KeyUp(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void SaveCrystalstrucure1Click(TObject* Sender);
    void LoadCrystalStructures1Click(TObject* Sender);

private:
    void CreateControls();
};

extern TFMCreateCluster* FMCreateCluster;
