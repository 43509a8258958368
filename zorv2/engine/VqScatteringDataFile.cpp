/*
 * Carries the scattering part's settings and entries to or from an XML tree, with one set of
 * functions for both directions and xml.IsWriteMode() choosing between them.
 * ExchangeScatteringData opens the document element and control passes down through the body, the
 * list and each entry to the wave sets, where writing and reading split because reading has to
 * check its values. While reading, the body collects settings and entries in locals and hands them
 * to the part after the list has come through, so an exception further down leaves the part as it
 * was.
 */
#include "zorv2/engine/VqScatteringDataFile.h"

#include <cstdio>
#include <stdexcept>

#include "physics/vq_free_electron.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// Only the z part has a fallback of its own: positions pass 0 and fall back to the origin, the
// plane-wave vector passes 1 and falls back to (0, 0, 1).
void ExchangeVector3(VqBarnXml& xml, const char* x, const char* y, const char* z,
                     LDoubleMatrix& v, long double dz)
{
    xml.ExchangeLongDouble(x, v.X(), 0.0L);
    xml.ExchangeLongDouble(y, v.Y(), 0.0L);
    xml.ExchangeLongDouble(z, v.Z(), dz);
}

void WriteWaveSet(VqScatteringData& entry, VqBarnXml& xml, VqVectorFreeElectron& set)
{
    long double Ek = set.GetKineticEnergy();
    // An empty set writes 0 without asking for its wave number. ReadWaveSet doesn't read "k" back:
    // it follows from the energy.
    long double k = set.waves.empty() ? 0.0L : set.GetWaveNumber();
    long double lambda = set.GetMeanFreePath();
    xml.ExchangeLongDouble("Ek_eV", Ek, 0.0L);
    xml.ExchangeLongDouble("k", k, 0.0L);
    xml.ExchangeLongDouble("MeanFreePath", lambda, 0.0L);
    xml.OpenRack("atom_list");
    for (size_t i = 0; i < set.waves.size(); ++i) {
        VqFreeElectron& wave = set.waves[i];
        xml.OpenRack("i");
        ExchangeVector3(xml, "x", "y", "z", wave.Position, 0.0L);
        // Names are matched to waves by index; a wave beyond the end of AtomName gets an empty
        // name instead of an access out of range.
        std::string name = i < entry.AtomName.size() ? entry.AtomName[i] : std::string();
        xml.ExchangeString("a", name, "");
        wave.CoeffPlus.Exchange(xml, "c", "b");
        // The plane-wave flag and vector are stored with the first wave alone, and ReadWaveSet
        // looks for them only there.
        if (i == 0) {
            xml.ExchangeBool("IsPlaneWave", wave.IsPlaneWave, false);
            if (wave.IsPlaneWave) ExchangeVector3(xml, "PlaneWaveX", "PlaneWaveY", "PlaneWaveZ",
                                                  wave.VecK, 1.0L);
        }
        xml.CloseRack("i");
    }
    xml.CloseRack("atom_list");
}

// Rebuilds the set and the entry's atom names together: both are cleared first and grow by one per
// element, so AtomName[i] belongs to waves[i].
void ReadWaveSet(VqScatteringData& entry, VqBarnXml& xml, VqVectorFreeElectron& set)
{
    set.waves.clear();
    entry.AtomName.clear();
    long double Ek = 0.0L, lambda = 0.0L;
    xml.ExchangeLongDouble("Ek_eV", Ek, 0.0L);
    xml.ExchangeLongDouble("MeanFreePath", lambda, 0.0L);
    // The energy gives the wave number.
    RequireKineticEnergy(Ek, "Ek_eV");
    RequireNotNegative(lambda, "MeanFreePath");
    // The set has no waves yet, so each wave read below is given the energy itself.
    set.SetKineticEnergy(Ek);
    set.SetMeanFreePath(lambda);
    // Without an atom list the set stays empty but keeps the energy and mean free path just read.
    if (!xml.OpenRack("atom_list")) return;
    for (long i = 0; xml.OpenRack("i"); ++i) {
        VqFreeElectron wave;
        wave.SetKineticEnergy(Ek);
        ExchangeVector3(xml, "x", "y", "z", wave.Position, 0.0L);
        RequireCoordinateMetres(wave.Position.X(), "x");
        RequireCoordinateMetres(wave.Position.Y(), "y");
        RequireCoordinateMetres(wave.Position.Z(), "z");
        std::string name;
        xml.ExchangeString("a", name, "");
        // The block reader cuts a damaged block to one coefficient and answers false; a missing
        // block leaves the empty table.
        if (!wave.CoeffPlus.Exchange(xml, "c", "b") && wave.CoeffPlus.GetSizeL() != 0)
            throw std::logic_error("Coefficient data of the scattering data is damaged");
        if (i == 0) {
            bool plane = false;
            xml.ExchangeBool("IsPlaneWave", plane, false);
            if (plane) {
                wave.IsPlaneWave = true;
                LDoubleMatrix k(3);
                ExchangeVector3(xml, "PlaneWaveX", "PlaneWaveY", "PlaneWaveZ", k, 1.0L);
                RequireFinite(k.X(), "PlaneWaveX");
                RequireFinite(k.Y(), "PlaneWaveY");
                RequireFinite(k.Z(), "PlaneWaveZ");
                wave.VecK = k;
            }
        }
        xml.CloseRack("i");
        set.waves.push_back(wave);
        entry.AtomName.push_back(name);
        std::printf("Load/Save atom %ld %Lg %Lg %Lg\n", i, wave.Position.X(), wave.Position.Y(),
                    wave.Position.Z());
    }
    xml.CloseRack("atom_list");
}

}  // namespace

// Reading also replaces entry.AtomName, so the names in an entry are those of the wave set read
// last.
bool ExchangeWaveSet(VqScatteringData& entry, VqBarnXml& xml, const std::string& name,
                     VqVectorFreeElectron& set)
{
    if (!xml.OpenRack(name)) return false;
    if (xml.IsWriteMode()) WriteWaveSet(entry, xml, set);
    else ReadWaveSet(entry, xml, set);
    xml.CloseRack(name);
    return true;
}

bool ExchangeScatteringDataEntry(VqScatteringData& entry, VqBarnXml& xml,
                                 const std::string& itemName)
{
    if (!xml.OpenRack(itemName)) return false;
    xml.ExchangeLong("StIndex", entry.StIndex, 0);
    xml.ExchangeLong("EWIndex", entry.EWIndex, 0);
    xml.ExchangeLongDouble("Ratio", entry.Ratio, 0.0L);
    if (!xml.IsWriteMode()) RequireRatio(entry.Ratio, "Ratio");
    // Writing stores both wave sets, while reading takes only "NextListScatterer", which also
    // supplies the atom names.
    if (xml.IsWriteMode()) {
        std::printf("ListScatterer\n");
        ExchangeWaveSet(entry, xml, "ListScatterer", entry.ListScatterer);
    }
    std::printf("NextListScatterer\n");
    ExchangeWaveSet(entry, xml, "NextListScatterer", entry.NextListScatterer);
    // A loaded entry starts with both sets equal, ListScatterer being a copy of the set just read.
    if (!xml.IsWriteMode()) entry.ListScatterer = entry.NextListScatterer;
    std::printf("ScattringData %ld %ld\n", static_cast<long>(entry.StIndex),
                static_cast<long>(entry.EWIndex));
    xml.CloseRack(itemName);
    return true;
}

bool ExchangeScatteringDataList(VqBarnXml& xml, const std::string& listName,
                                const std::string& itemName, std::vector<VqScatteringData>& list)
{
    if (!xml.OpenRack(listName)) return false;
    ExchangeEntriesInSteps(xml, list, [&](VqBarnXml& x, VqScatteringData& entry) {
        return ExchangeScatteringDataEntry(entry, x, itemName);
    });
    xml.CloseRack(listName);
    return true;
}

bool ExchangeScatteringDataBody(VqDocScattering& part, VqBarnXml& xml, const std::string& name)
{
    if (!xml.OpenRack(name)) return false;
    // On writing these locals carry the part's values out; on reading they hold the file's values
    // until the list has been read as well.
    int32_t type = part.CalculationType, multi = part.MultiScattering;
    int32_t st = part.StIndex, ew = part.EWIndex, at = part.AtIndex, mu = part.MuIndex;
    long double eps = part.EPS;
    // The element named "Version" holds the calculation type.
    xml.ExchangeLong("Version", type, 0);
    xml.ExchangeLongDouble("EPS", eps, 1.0L);
    // The tolerance of the next run's expansions.
    if (!xml.IsWriteMode()) RequirePositive(eps, "EPS");
    xml.ExchangeLong("MultiScattering", multi, 1);
    xml.ExchangeLong("StIndex", st, 0);
    xml.ExchangeLong("EWIndex", ew, 0);
    xml.ExchangeLong("AtIndex", at, 0);
    xml.ExchangeLong("MuIndex", mu, 0);
    std::printf("Start load/save list scatteirng data\n");
    if (xml.IsWriteMode()) {
        ExchangeScatteringDataList(xml, "ListScatteringData", "i", part.ListScatteringData);
    } else {
        std::vector<VqScatteringData> list;
        // This call can throw, for instance on a damaged coefficient block, so it has to come
        // before the first assignment to the part.
        const bool haveList = ExchangeScatteringDataList(xml, "ListScatteringData", "i", list);
        part.CalculationType = type;
        part.EPS = eps;
        part.MultiScattering = multi;
        part.StIndex = st;
        part.EWIndex = ew;
        part.AtIndex = at;
        part.MuIndex = mu;
        // A file without the list element changes the settings but leaves the part's present
        // entries in place.
        if (haveList) part.ListScatteringData.swap(list);
    }
    xml.CloseRack(name);
    return true;
}

bool ExchangeScatteringData(VqDocScattering& part, VqBarnXml& xml)
{
    return GuardReadMemory([&] {
        if (!xml.OpenRack("ZORV_ScatteringData")) return false;
        // A missing document element answers false, but once that element is there a missing
        // "data" is an error.
        if (!ExchangeScatteringDataBody(part, xml, "data"))
            throw std::logic_error("This scattering data file has no data element");
        xml.CloseRack("ZORV_ScatteringData");
        return true;
    });
}
