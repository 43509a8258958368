// Damaged emitter, phase-shift and scattering-data files, each written by the project's writer
// and then damaged: refused with their messages, the document's list keeps its old content, and
// no read asks for more than a few megabytes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "tests/common/vq_test_damage.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/engine/VqScatteringDataFile.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

namespace {

using Complex = std::complex<long double>;
using vqtest::DamagedFile;
using vqtest::ReplaceContent;
using vqtest::ScratchDir;

using vqtest::Append;

std::string Number(long double v) { return vqtest::PrintNumber(v); }

// Gives the coefficients as text so that two lists can be compared as strings. The size leads,
// followed by the real and imaginary part of each value.
std::string Print(const VqLComplexCoeffSH& t)
{
    std::string s = std::to_string(t.GetSizeL()) + ":";
    for (int i = 0; i < t.GetSize(); ++i)
        s += Number(t.GetData()[i].real()) + Number(t.GetData()[i].imag());
    return s;
}

// Fills sizes l = 0 to L - 1 with repeatable values that depend on the seed, so waves built from
// different seeds can be told apart. No part exceeds 1 in magnitude, far inside the reader's limit
// of 1e10.
VqLComplexCoeffSH Coefficients(int L, long double seed)
{
    VqLComplexCoeffSH c;
    c.SetSizeL(L);
    for (int i = 0; i < c.GetSize(); ++i) c.GetData()[i] = Complex(std::sin(seed + i), std::cos(seed * i));
    return c;
}

// Damages of a size element: 1e9 over the few values the file holds.
DamagedFile HugeSize(const std::string& good, const std::string& field, const std::string& message)
{
    // The label is the short form; the file gets plain digits, so the field is a well-formed
    // integer and only its size is wrong.
    return {field + " 1e9", ReplaceContent(good, field, "1000000000"), message};
}

// ---------------------------------------------------------------------------------------------
// Emitter file

VqListFinalState Waves(int n, long double Ek)
{
    // Each wave gets its own energy and seed, so a lost or swapped wave shows in the printed text.
    // All values lie within the reader's ranges, which keeps the undamaged file readable.
    VqListFinalState list(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        list[static_cast<size_t>(i)].Ek = Ek + i;
        list[static_cast<size_t>(i)].Ratio = 0.5L;
        list[static_cast<size_t>(i)].coeff = Coefficients(3, i);
    }
    return list;
}

// The bar closes each wave, so a value that moved from one wave to the next would change the text.
std::string PrintWaves(const VqListFinalState& list)
{
    std::string s;
    for (const VqFinalState& w : list) s += Number(w.Ek) + Number(w.Ratio) + Print(w.coeff) + "|";
    return s;
}

TEST(DamagedFiles, EmitterFile)
{
    ScratchDir dir;
    // The same exchange function writes and reads; the xml object decides the direction. Here it
    // writes, and the reading lambda below opens its file with "r".
    const std::string good = vqtest::WrittenBytes(dir, [](VqBarnXml& xml) {
        VqListFinalState list = Waves(2, 100);
        ExchangeEmittedWaveData(list, xml);
    });
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "Ek");
    Append(cases, vqtest::NumberDamages(good, "Ek"));
    Append(cases, vqtest::NumberDamages(good, "r", "coeff"));
    Append(cases, vqtest::NumberDamages(good, "Ratio"));
    Append(cases, vqtest::NumberDamages(good, "PlaneWaveBeta_deg"));
    Append(cases, vqtest::NumberDamages(good, "PlaneWaveGamma_deg"));
    const std::string energy = "Ek must lie between 0.001 and 1e+06 eV";
    // Zero, a negative value and one just outside each limit. Where long double has the 80-bit
    // format, 1e4000 is still finite, so a test for infinity would miss it and the range has to
    // catch it.
    for (const char* Ek : {"0", "-5", "0.0009", "1.1e6", "1e4000"})
        cases.push_back({std::string("Ek ") + Ek, ReplaceContent(good, "Ek", Ek), energy});
    cases.push_back({"Ratio 1e4000", ReplaceContent(good, "Ratio", "1e4000"),
                     "Ratio must lie between -1e+10 and 1e+10"});
    // The real and the imaginary part are damaged in turn, since a check of one would not notice
    // the other.
    for (const char* part : {"r", "i"})
        cases.push_back({std::string("coefficient ") + part + " 1e4000",
                         ReplaceContent(good, part, "-1e4000", "<coeff>"),
                         "coeff must lie between -1e+10 and 1e+10"});
    // The message is that of a missing m element: reading stops at the first one the file does not
    // have, however many the size announces.
    cases.push_back(HugeSize(good, "Size_l", "Invalid Tag Name:Value <> m"));
    // A fourth m in the block of l = 1 (the first m after the block of l = 0), and a fourth l.
    const std::string damaged = "Coefficient data is damaged: coeff";
    // A block of l holds 2l + 1 values of m, so three belong to l = 1.
    cases.push_back({"four m for l = 1", vqtest::DuplicateElement(good, "m", "</l>"), damaged});
    std::string extraL = good;
    // Size_l 3 covers l = 0 to 2, and the block put before the first closing Value tag would be l
    // = 3.
    extraL.insert(extraL.find("</Value>"), "<l><m><r>1</r><i>0</i></m></l>");
    cases.push_back({"four l for Size_l 3", extraL, damaged});
    // The list starts with one wave at 50 eV while the file holds two at 100 and 101 eV, so even a
    // partly finished read would alter the printed content.
    vqtest::ExpectDamagesRefused<VqListFinalState>(
        dir, cases, Waves(1, 50),
        [](const std::string& f, VqListFinalState& list) {
            VqBarnFile xml(f, "r");
            ExchangeEmittedWaveData(list, xml);
        },
        PrintWaves);
}

// ---------------------------------------------------------------------------------------------
// Phase-shift file

std::vector<VqScatteringPhaseShift> Records(int n, long double Ek)
{
    std::vector<VqScatteringPhaseShift> list(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        VqScatteringPhaseShift& r = list[static_cast<size_t>(i)];
        r.Ek_eV = Ek + 10 * i;
        r.AtomName = "Cu";
        r.PhaseShiftValue = LDoubleMatrix(3);
        // The first record holds -30, -20, -10 and the second -29, -19, -9. Two-digit values
        // matter: they print with e+01, the text that PhaseShiftFile looks for to place its
        // damage.
        for (int l = 0; l < 3; ++l) r.PhaseShiftValue[l] = -30.0L + 10 * l + i;
        r.CalculateScattering.LnX = {-20, -19.5, -19};
        r.CalculateScattering.DecimateOnWrite = false;
    }
    return list;
}

// Covers the name, the energy and the phase shifts; other members of a record are not compared.
std::string PrintRecords(const std::vector<VqScatteringPhaseShift>& list)
{
    std::string s;
    for (const VqScatteringPhaseShift& r : list) {
        s += r.AtomName + Number(r.Ek_eV);
        for (int k = 0; k < r.PhaseShiftValue.GetCount(); ++k) s += Number(r.PhaseShiftValue.GetData()[k]);
        s += "|";
    }
    return s;
}

// Reads the file into a document part holding `list` and hands the part's list back, read or
// not (the parts themselves cannot be copied).
template <class Part, class List, class Exchange>
void ReadThroughPart(const std::string& f, List& list, List Part::*member, Exchange exchange)
{
    Part part;
    // Loaded before the read, so that a refused file can be seen to leave the old list in place.
    part.*member = list;
    // The copy back sits in a destructor because a damaged file makes the exchange throw, and a
    // plain statement after it would be skipped. The guard is declared after the part and so
    // destroyed before it, while the list it reads still exists. It is also declared before the
    // file is opened, which covers a failure to open.
    struct Back {
        Part& part;
        List& list;
        List Part::*member;
        ~Back() { list = part.*member; }
    } back{part, list, member};
    VqBarnFile xml(f, "r");
    exchange(part, xml);
}

// Binds the part's list and its exchange function into the file-and-list form that the damage
// check calls.
void ReadRecords(const std::string& f, std::vector<VqScatteringPhaseShift>& list)
{
    ReadThroughPart(f, list, &VqDocScatteringPhaseShift::ListScatteringPhaseShift,
                    ExchangePhaseShiftData);
}

TEST(DamagedFiles, PhaseShiftFile)
{
    ScratchDir dir;
    // The exchange function works on a whole document part, so the records are wrapped in a
    // temporary one for writing.
    const std::string good = vqtest::WrittenBytes(dir, [](VqBarnXml& xml) {
        VqDocScatteringPhaseShift part;
        part.ListScatteringPhaseShift = Records(2, 100);
        ExchangePhaseShiftData(part, xml);
    });
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "Ek_eV");
    Append(cases, vqtest::NumberDamages(good, "Ek_eV"));
    // One value below and one above the accepted range.
    for (const char* Ek : {"0", "2e6"})
        cases.push_back({std::string("Ek_eV ") + Ek, ReplaceContent(good, "Ek_eV", Ek),
                         "Ek_eV must lie between 0.001 and 1e+06 eV"});
    // The phase shifts' text: "nan" and "inf" among the values.
    const size_t at = good.find("e+01,", good.find("<PhaseShiftValue>"));
    // Standard number parsing accepts both words, so they have to be refused by a check on the
    // value, not as unreadable text.
    for (const char* bad : {"nan", "inf"}) {
        std::string text = good;
        // The number starts after the last line break before the match, and at + 4 is just behind
        // its "e+01". The whole number is replaced and the comma stays, so the count of values is
        // unchanged: "-3.0e+01," becomes "nan,".
        const size_t start = text.rfind('\n', at) + 1;
        text.replace(start, at + 4 - start, bad);
        cases.push_back({std::string("phase shift ") + bad, text, "PhaseShiftValue is not a finite number"});
    }
    // The file holds three values per record, so the data runs out long before the announced row
    // count.
    cases.push_back(HugeSize(good, "RowSize", "Data is short"));
    // A begin near the integer limit: its indices would overflow.
    cases.push_back({"RowBegin at the limit", ReplaceContent(good, "RowBegin", "2147483647"),
                     "Matrix Parameter Error"});
    vqtest::ExpectDamagesRefused<std::vector<VqScatteringPhaseShift>>(dir, cases, Records(1, 50),
                                                                      ReadRecords, PrintRecords);

    // A begin whose last index is the limit itself reads, and every index stays in range.
    const std::string edge = ReplaceContent(good, "RowBegin", "2147483645");
    std::vector<VqScatteringPhaseShift> list;
    ReadRecords(dir.Write("edge.xml_ph", edge), list);
    ASSERT_EQ(list.size(), 2u);
    // Three rows from 2147483645 end at 2147483647, the largest 32-bit signed integer; a begin one
    // higher would already overflow.
    EXPECT_EQ(list[0].PhaseShiftValue.GetVectorBegin(), 2147483645);
    // Records leaves Exp2iDeltaMinus1 unset, so its three entries have to come from the three
    // phase shifts.
    EXPECT_EQ(list[0].Exp2iDeltaMinus1.GetVectorSize(), 3);
}

// ---------------------------------------------------------------------------------------------
// Scattering-data file

std::vector<VqScatteringData> Entries(int n, long double Ek)
{
    // Two atoms per entry, 2.55 angstrom apart on the z axis. The seed a + i gives the atoms of
    // one entry different coefficients, and StIndex tells the entries apart.
    std::vector<VqScatteringData> list(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        VqScatteringData& e = list[static_cast<size_t>(i)];
        e.StIndex = i;
        e.Ratio = 1;
        VqVectorFreeElectron& set = e.NextListScatterer;
        for (int a = 0; a < 2; ++a) {
            VqFreeElectron w;
            w.SetKineticEnergy(Ek);
            w.Position.SetZ(2.55e-10L * a);
            w.CoeffPlus = Coefficients(2, a + i);
            set.waves.push_back(w);
        }
        set.SetKineticEnergy(Ek);
        set.SetMeanFreePath(8e-10L);
        // The same waves go into both lists, so tags such as Ek_eV and z occur in the file before
        // and after the NextListScatterer tag.
        e.ListScatterer = set;
        // One name for each of the two waves.
        e.AtomName = {"Cu", "Cu"};
    }
    return list;
}

// Prints the waves of NextListScatterer and leaves out ListScatterer, matching what the reader
// takes from the file.
std::string PrintEntries(const std::vector<VqScatteringData>& list)
{
    std::string s;
    for (const VqScatteringData& e : list) {
        s += std::to_string(e.StIndex) + Number(e.NextListScatterer.GetKineticEnergy());
        for (const VqFreeElectron& w : e.NextListScatterer.waves)
            s += Number(w.Position.Z()) + Print(w.CoeffPlus);
        s += "|";
    }
    return s;
}

void ReadEntries(const std::string& f, std::vector<VqScatteringData>& list)
{
    ReadThroughPart(f, list, &VqDocScattering::ListScatteringData, ExchangeScatteringData);
}

TEST(DamagedFiles, ScatteringDataFile)
{
    ScratchDir dir;
    const std::string good = vqtest::WrittenBytes(dir, [](VqBarnXml& xml) {
        VqDocScattering part;
        part.ListScatteringData = Entries(2, 300);
        ExchangeScatteringData(part, xml);
    });
    // The reader takes the waves after a pass; those before it are written only.
    const std::string next = "<NextListScatterer>";
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "z");
    // The last argument moves the damage behind the NextListScatterer tag. Without it the first
    // match would lie in the waves that are not read back, and the file would be accepted.
    Append(cases, vqtest::NumberDamages(good, "Ek_eV", "", next));
    Append(cases, vqtest::NumberDamages(good, "z", "", next));
    Append(cases, vqtest::NumberDamages(good, "Ratio"));
    Append(cases, vqtest::NumberDamages(good, "MeanFreePath", "", next));
    Append(cases, vqtest::NumberDamages(good, "EPS"));
    for (const char* Ek : {"-1", "1e4000"})
        cases.push_back({std::string("Ek_eV ") + Ek, ReplaceContent(good, "Ek_eV", Ek, next),
                         "Ek_eV must lie between 0.001 and 1e+06 eV"});
    cases.push_back({"Ratio 1e4000", ReplaceContent(good, "Ratio", "1e4000"),
                     "Ratio must lie between -1e+10 and 1e+10"});
    // The magnitude is an ordinary length in metres, so the sign alone is the reason for the
    // refusal.
    cases.push_back({"MeanFreePath negative", ReplaceContent(good, "MeanFreePath", "-1e-9", next),
                     "MeanFreePath must not be negative"});
    cases.push_back({"EPS 0", ReplaceContent(good, "EPS", "0"), "EPS must be positive"});
    // One metre: far beyond any cluster.
    cases.push_back({"z 1 m", ReplaceContent(good, "z", "1", next),
                     "z must lie between -0.0001 and 0.0001 m"});
    std::string plane = good;
    const std::string notPlane = "<IsPlaneWave>false</IsPlaneWave>";
    // The inner find skips to the waves that are read and the outer one takes the first flag from
    // there. The flag turns true in the same edit that adds the component, making the wave a plane
    // wave with nan in its vector.
    plane.replace(plane.find(notPlane, plane.find(next)), notPlane.size(),
                  "<IsPlaneWave>true</IsPlaneWave><PlaneWaveX>nan</PlaneWaveX>");
    cases.push_back({"plane-wave vector nan", plane, "PlaneWaveX is not a finite number"});
    // The same size damage as in the emitter file, but this reader reports it with a message of
    // its own.
    cases.push_back({"Size_l 1e9", ReplaceContent(good, "Size_l", "1000000000", next),
                     "Coefficient data of the scattering data is damaged"});
    // One entry at 100 eV stands in the list beforehand, against two at 300 eV in the file, so any
    // content taken from a refused file would show.
    vqtest::ExpectDamagesRefused<std::vector<VqScatteringData>>(dir, cases, Entries(1, 100),
                                                                ReadEntries, PrintEntries);
}

}  // namespace
