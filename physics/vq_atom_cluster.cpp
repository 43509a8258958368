/*
 * Holds the atom clusters of a document: sorting, XML and XYZ exchange, plausibility checks and
 * small searches over them. Both file readers fill a temporary list and hand it to
 * TakeCheckedClusters, which decides whether it replaces the current one. Coordinates are metres
 * in memory and ångström in files and checks. The checks rely on the sort by distance, which
 * brings the emitter at the origin to the front.
 */
#include "physics/vq_atom_cluster.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>

#include "physics/vq_free_electron.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_read_memory.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// Used for writing and reading alike; with another value, files already written would no longer be
// recognised.
const char* const kClusterRoot = "vq_crystal_structure_data";

// Selection sort on precomputed keys: the first strictly smallest key from p on moves to p.
void SelectionSort(VqAtomCluster& cluster, std::vector<double>& key)
{
    // The keys must match the cluster in length and are swapped along with the atoms. Equal keys
    // may change places: keys 2, 2, 1 for atoms A, B, C end as C, B, A. Another sort algorithm
    // could therefore order equidistant atoms differently.
    const size_t n = cluster.size();
    for (size_t p = 0; p + 1 < n; ++p) {
        size_t best = p;
        for (size_t q = p + 1; q < n; ++q)
            if (key[q] < key[best]) best = q;
        if (best != p) {
            std::swap(cluster[p], cluster[best]);
            std::swap(key[p], key[best]);
        }
    }
}

// Reads one line into `line`, keeping at most 1023 characters and dropping the rest of the
// line; false at the end of the file when nothing is left.
bool ReadBoundedLine(FILE* file, std::string& line)
{
    char buffer[1024];
    if (!std::fgets(buffer, sizeof buffer, file)) return false;
    line = buffer;
    // No newline means that the line was cut or that the file ended. A line of 1500 characters
    // keeps 1023 and the loop drops the other 477 with the newline; at the end of the file it
    // stops at once.
    if (!line.empty() && line.back() != '\n') {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    return true;
}

// Exchanges item's content inside its own element; false when no such element is read.
template <class Item>
bool ExchangeInElement(VqBarnXml& xml, const std::string& element, Item& item)
{
    if (!xml.OpenRack(element)) return false;
    item.ExchangeContent(xml);
    xml.CloseRack(element);
    return true;
}

// A position's coordinates in double, the precision the sort keys are computed in.
struct DoubleXyz {
    double x, y, z;
};

DoubleXyz ToDoubleXyz(const LDoubleMatrix& p)
{
    return {static_cast<double>(p.X()), static_cast<double>(p.Y()), static_cast<double>(p.Z())};
}

// The order of the additions matters in the last bit, which can decide how atoms at nominally
// equal distances are sorted.
double SquaredLength(const DoubleXyz& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

struct FileCloser {
    // unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// VqAtomPosition

VqAtomPosition::VqAtomPosition() : position(3), valency(0) { position.Clear(); }

void VqAtomPosition::SetPosition(LDoubleMatrix metres) { position = std::move(metres); }

void VqAtomPosition::SetPositionAngstrom(const LDoubleMatrix& angstrom)
{
    position = angstrom * 1e-10L;
}

LDoubleMatrix VqAtomPosition::GetPositionAngstrom() const { return position * 1e10L; }

bool VqAtomPosition::Exchange(VqBarnXml& xml, const std::string& element)
{
    return ExchangeInElement(xml, element, *this);
}

void VqAtomPosition::ExchangeContent(VqBarnXml& xml)
{
    xml.ExchangeString("name", name, "");
    xml.ExchangeString("atom", atom, "");
    ExchangeFiniteLongDouble(xml, "valency", valency, 0);
    LDoubleMatrix p = GetPositionAngstrom();
    const char* const axes[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        xml.ExchangeLongDouble(axes[k], p[k], 0);
        if (!xml.IsWriteMode()) RequireCoordinateAngstrom(p[k], axes[k]);
    }
    // Only after reading: when writing, the trip to ångström and back could change the stored
    // position by rounding.
    if (!xml.IsWriteMode()) SetPositionAngstrom(p);
}

// ---------------------------------------------------------------------------------------------
// VqAtomCluster

void VqAtomCluster::SortByDistance()
{
    std::vector<double> key(size());
    // Squared distances give the same order as distances and need no root.
    for (size_t i = 0; i < size(); ++i) key[i] = SquaredLength(ToDoubleXyz((*this)[i].position));
    SelectionSort(*this, key);
}

void VqAtomCluster::SortAlongWaveVector(LDoubleMatrix k)
{
    const long double length = Norm(k);
    if (length == 0) throw std::logic_error("ERROR: WAVE VECTOR IS ZERO");
    // With a unit vector the key is the projection in metres, whatever the length of k. For k =
    // (0, 0, 2), atoms at z = 3e-10 and -3e-10 get the keys 3e-10 and -3e-10, both far above the
    // emitter's -10000.
    const LDoubleMatrix u = k * (1 / length);
    const DoubleXyz d = ToDoubleXyz(u);
    std::vector<double> key(size());
    for (size_t i = 0; i < size(); ++i) {
        const DoubleXyz p = ToDoubleXyz((*this)[i].position);
        // The emitter (within 1e-11 m of the origin) always comes first.
        if (SquaredLength(p) < 1e-22)
            key[i] = -10000;
        else
            key[i] = (d.x * p.x + d.y * p.y) + d.z * p.z;
    }
    SelectionSort(*this, key);
}

bool VqAtomCluster::Exchange(VqBarnXml& xml, const std::string& element)
{
    return ExchangeInElement(xml, element, *this);
}

void VqAtomCluster::ExchangeContent(VqBarnXml& xml)
{
    if (!xml.OpenRack("atoms")) return;
    ExchangeList(xml, "i", *this,
                 [](VqBarnXml& x, VqAtomPosition& atom) { atom.ExchangeContent(x); });
    xml.CloseRack("atoms");
}

// ---------------------------------------------------------------------------------------------
// Cluster list and files

void ResizeClusterList(VqDocCluster& list, int n) { list.resize(n < 0 ? 0 : n); }

namespace {

// A list read in full replaces the document's, also when a check fails: such a cluster is a
// legitimate (if unusual) structure, and the check's message is then thrown for the form to
// show. A cluster without atoms is refused and the old list kept.
void TakeCheckedClusters(VqDocCluster& list, VqDocCluster& loaded)
{
    // Tested before the try block: CheckClusterList also rejects an empty cluster, but its
    // exception would pass through the handler, which installs the loaded list.
    for (const VqAtomCluster& cluster : loaded)
        if (cluster.empty()) throw std::logic_error("Cluster has no atom");
    try {
        CheckClusterList(loaded);
    } catch (const std::logic_error&) {
        // The check stops at the first bad cluster, so the ones after it may still be unsorted.
        for (VqAtomCluster& cluster : loaded) cluster.SortByDistance();
        list.swap(loaded);
        // The caller gets the message although the list has already been replaced, so an exception
        // here does not mean that the old clusters are still in place.
        throw;
    }
    list.swap(loaded);
}

}  // namespace

bool ExchangeClusterList(VqDocCluster& list, VqBarnXml& xml)
{
    if (xml.IsWriteMode()) {
        xml.OpenRack(kClusterRoot);
        xml.OpenRack("data");
        xml.OpenRack("list_structure");
        ExchangeList(xml, "structure", list,
                     [](VqBarnXml& x, VqAtomCluster& cluster) { cluster.ExchangeContent(x); });
        xml.CloseRack("list_structure");
        xml.CloseRack("data");
        xml.CloseRack(kClusterRoot);
        return true;
    }

    // False means that one of the three enclosing elements is missing; the list is then untouched.
    if (!xml.OpenRack(kClusterRoot)) return false;
    if (!xml.OpenRack("data")) return false;
    if (!xml.OpenRack("list_structure")) return false;
    GuardReadMemory([&] {
        VqDocCluster loaded;
        ExchangeList(xml, "structure", loaded, [](VqBarnXml& x, VqAtomCluster& cluster) {
            cluster.ExchangeContent(x);
            cluster.SortByDistance();
        });
        // The elements are closed before the check, which may throw, so the XML position is
        // restored in either case.
        xml.CloseRack("list_structure");
        xml.CloseRack("data");
        xml.CloseRack(kClusterRoot);
        TakeCheckedClusters(list, loaded);
    });
    return true;
}

bool ReadXyzStructure(VqAtomCluster& cluster, const std::string& fileName)
{
    // Emptied before the file is opened, so a failed read does not preserve the previous atoms;
    // LoadClusterListXyz passes a temporary cluster for this reason.
    cluster.clear();
    std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "r"));
    if (!file) throw std::logic_error("File cannot open:" + fileName);

    std::string countLine, comment;
    ReadBoundedLine(file.get(), countLine);
    ReadBoundedLine(file.get(), comment);
    const int32_t count = StringToLong(countLine);
    if (count == 0) throw std::logic_error("File is not XYZ structure");

    std::string line;
    std::vector<std::string> words;
    for (int32_t n = 0; n < count; ++n) {
        // The count is an upper limit: lines beyond it are ignored, and a file that ends early
        // yields the atoms read so far.
        if (!ReadBoundedLine(file.get(), line)) break;
        SplitAtWhiteSpace(line, words);
        // Exactly a name and three coordinates; blank lines and lines with extra columns are
        // rejected.
        if (words.size() != 4) throw std::logic_error("File is not XYZ structure");
        VqAtomPosition atom;
        atom.name = words[0];
        atom.atom = words[0];
        atom.valency = 0;
        LDoubleMatrix p(3);
        const char* const axes[3] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            p[k] = StringToLongDouble(words[static_cast<size_t>(k) + 1]);
            RequireCoordinateAngstrom(p[k], axes[k]);
        }
        atom.SetPositionAngstrom(p);
        cluster.push_back(atom);
    }
    return true;
}

bool LoadClusterListXyz(VqDocCluster& list, const std::string& fileName)
{
    return GuardReadMemory([&] {
        VqDocCluster loaded;
        ResizeClusterList(loaded, 1);
        const bool result = ReadXyzStructure(loaded[0], fileName);
        TakeCheckedClusters(list, loaded);
        return result;
    });
}

void CheckCluster(VqAtomCluster& cluster)
{
    if (cluster.empty()) throw std::logic_error("Cluster has no atom");
    // This reorders the caller's cluster. The atom nearest to the origin becomes entry 0, so the
    // next test needs to look at that one only.
    cluster.SortByDistance();
    if (Norm(cluster[0].GetPositionAngstrom()) >= 0.01L)
        throw std::logic_error("Emitter shoud be located at origin (0,0,0)");
    const size_t n = cluster.size();
    std::vector<LDoubleMatrix> p(n);
    // Converted once here, because the loop below visits every pair of atoms.
    for (size_t i = 0; i < n; ++i) p[i] = cluster[i].GetPositionAngstrom();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // The limit is 0.5 Å squared, and a distance of exactly 0.5 Å is refused. The indices
            // in the message count from zero in the sorted order, not in the order of the file.
            if (SquareNorm(p[j] - p[i]) <= 0.25L)
                throw std::logic_error("Atomic distance should be larger thatn 0.5A " +
                                       LongToString(static_cast<int32_t>(i)) + ".vs." +
                                       LongToString(static_cast<int32_t>(j)));
        }
    }
}

void CheckClusterList(VqDocCluster& list)
{
    for (VqAtomCluster& cluster : list) CheckCluster(cluster);
}

bool CollectElementNames(const VqDocCluster& list, std::vector<std::string>& names)
{
    names.clear();
    std::set<std::string> distinct;
    for (const VqAtomCluster& cluster : list)
        for (const VqAtomPosition& atom : cluster) distinct.insert(atom.name);
    names.assign(distinct.begin(), distinct.end());
    return true;
}

VqAtomCluster FindSmallestDimer(const VqDocCluster& list, const std::string& elementName)
{
    // A start value far above any distance in metres; if it is still there after the loops, no
    // pair was found.
    long double best = 1e10L;
    const VqAtomPosition* a = nullptr;
    const VqAtomPosition* b = nullptr;
    for (const VqAtomCluster& cluster : list) {
        for (const VqAtomPosition& first : cluster) {
            if (first.name != elementName) continue;
            // The partner may have any name, but it must belong to the same cluster.
            for (const VqAtomPosition& second : cluster) {
                const long double d = Norm(second.position - first.position);
                // Skips the atom itself, which would otherwise win with distance zero.
                if (d == 0) continue;
                // Strictly smaller, so the first of several equally short pairs is kept.
                if (d < best) {
                    a = &first;
                    b = &second;
                    best = d;
                }
            }
        }
    }
    if (best > 1e9L || !a) throw std::logic_error("Smallest Dimer is not found");
    VqAtomCluster dimer;
    VqAtomPosition first = *a;
    first.position.Clear();
    VqAtomPosition second = *b;
    // Shifts the pair so that the first atom is at the origin: x = 1e-10 and 3.5e-10 become 0 and
    // 2.5e-10. The atoms are copies, and the list stays unchanged.
    second.position = b->position - a->position;
    dimer.push_back(first);
    dimer.push_back(second);
    return dimer;
}
