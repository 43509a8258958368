// The emitter form: the user builds a list of kinetic energies with intensities and picks the
// kind of emitted wave; "Set emitted electron" turns the list into the document's emitted waves.
#pragma once

#include <vector>

#include "platform/vcl/vcl.h"

class TFMEmittedWave : public TForm {
public:
    struct VqEnergyItem {
        long double Ek = 0;          // eV, in solid
        long double Intensity = 0;   // relative weight
    };
    class VqListEnergy {
    public:
        size_t size() const { return items.size(); }
        const VqEnergyItem& at(size_t i) const { return items.at(i); }
        void append(long double Ek, long double intensity) { items.push_back({Ek, intensity}); }
        void erase(size_t i) { items.erase(items.begin() + static_cast<std::ptrdiff_t>(i)); }
        void clear() { items.clear(); }

    private:
        std::vector<VqEnergyItem> items;
    };

    explicit TFMEmittedWave(TComponent* Owner);
    ~TFMEmittedWave() override;

    bool Open();
    void ShowEnergyList();
    // Throws "Please input kinetic energy." when the list is empty.
    void GetEnergyLists(std::vector<long double>& energies, std::vector<long double>& intensities) const;

    VqListEnergy ListEnergy;

    TLabel* Label4;
    TStringGrid* StringGrid1;
    TButton* Button1;
    TButton* Button4;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheet3;
    TEdit* Edit9;
    TButton* Button3;
    TEdit* Edit10;
    TEdit* Edit11;
    TEdit* Edit12;
    TButton* Button5;
    TEdit* Edit3;
    TEdit* Edit2;
    TEdit* Edit4;
    TComboBox* ComboBox3;
    TButton* Button2;
    TPageControl* PageControl2;
    TTabSheet* TabSheet4;
    TTabSheet* TabSheet5;
    TTabSheet* TabSheet6;
    TTabSheet* TabSheet7;
    TMemo* Memo1;
    TBitBtn* BitBtn1;
    TMemo* Memo2;
    TRadioGroup* RadioGroup1;
    TBitBtn* BitBtn2;
    TComboBox* ComboBox2;
    TEdit* Ealpha;
    TEdit* Ebeta;
    TEdit* Egamma;
    TComboBox* ComboBox1;
    TEdit* Ewxr;
    TEdit* Ewxi;
    TEdit* Ewyr;
    TEdit* Ewyi;
    TEdit* Ewzr;
    TEdit* Ewzi;
    TButton* Button7;
    TEdit* Edit6;
    TEdit* Edit7;
    TBitBtn* BitBtn3;

    void FormCreate(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void Button7Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void EalphaExit(TObject* Sender);

private:
    void CreateControls();
};

extern TFMEmittedWave* FMEmittedWave;

// Copies the photoelectron page into the document's photon; every error is dropped.
void UpdatePhoton();
