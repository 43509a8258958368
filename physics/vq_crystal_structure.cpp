/*
 * Turns a textual description of a crystal into Cartesian vectors and keeps such descriptions by
 * name, in memory and as XML. The inputs are axis directions, lengths and coefficient texts;
 * BuildSites derives the cell vectors, true-cell vectors, atom positions and site ids from them,
 * so it must run after an input changes and before derived values are read. Rotate touches derived
 * vectors alone. Each Exchange both reads and writes, the document's mode choosing which, and the
 * catalogue's calls the structure's, which calls the atom's.
 */
#include "physics/vq_crystal_structure.h"

#include <cmath>
#include <stdexcept>

#include "vq_lib/parser_formula/mtoken0002.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// Thrown as a const char*, so a handler for std::exception does not catch it. BuildSites and
// GetSiteAtomIndex throw std::logic_error instead.
const char* const kIllegalIndex = "IlligalIndex";
const char* const kCatalogueRoot = "zorv_crystal_data";

LDoubleMatrix Vector3(long double x, long double y, long double z)
{
    LDoubleMatrix v(3);
    v.SetX(x);
    v.SetY(y);
    v.SetZ(z);
    return v;
}

// In read mode every element of a structure is required.
void Require(const VqBarnXml& xml, bool found)
{
    // When writing, the result of an exchange call is ignored; when reading, a missing element
    // aborts by exception, which leaves the object being read partly filled.
    if (!found && !xml.IsWriteMode()) throw std::logic_error("err");
}

void RequireRack(VqBarnXml& xml, const std::string& name) { Require(xml, xml.OpenRack(name)); }

// Part of the stored format: the same three names label the lengths, the axis directions, the
// coefficients of a true-cell vector and those of an atom. Changing one makes existing files
// unreadable.
const char* const kIndexNames[3] = {"a0", "a1", "a2"};
const char* const kTrueCellNames[3] = {"b0", "b1", "b2"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// VqAtomAttr

VqAtomAttr::VqAtomAttr() : id(0), valency(0), position(3) { position.Clear(); }

VqAtomAttr& VqAtomAttr::operator=(const VqAtomAttr& other)
{
    if (this == &other) return *this;
    name = other.name;
    for (int i = 0; i < 3; ++i) positionText[i] = other.positionText[i];
    id = other.id;
    valency = other.valency;
    position = other.position;
    return *this;
}

// The stored position stays in angstrom: a coordinate of 3.61 is returned as 3.61e-10.
LDoubleMatrix VqAtomAttr::GetPositionInMetres() const { return position * 1e-10L; }

bool VqAtomAttr::Exchange(VqBarnXml& xml, const std::string& element)
{
    // False means only that no such element could be opened, which the reading loop of the
    // structure takes as the end of the atom list. An element that opens but lacks a field throws
    // instead.
    if (!xml.OpenRack(element)) return false;
    Require(xml, xml.ExchangeString("name", name, ""));
    Require(xml, xml.ExchangeLong("id", id, 0));
    Require(xml, xml.ExchangeLongDouble("valency", valency, 0));
    RequireRack(xml, "position");
    for (int i = 0; i < 3; ++i)
        Require(xml, xml.ExchangeString(kIndexNames[i], positionText[i], ""));
    xml.CloseRack("position");
    xml.CloseRack(element);
    return true;
}

// ---------------------------------------------------------------------------------------------
// VqCrystalStructure

VqCrystalStructure::VqCrystalStructure() : length{0, 0, 0}
{
    for (int i = 0; i < 3; ++i) {
        direction[i] = Vector3(0, 0, 0);
        trueCellText[i].assign(3, std::string());
        trueCell[i] = Vector3(0, 0, 0);
    }
    // Until BuildSites runs, the cell is this unit cube while directions, lengths and true-cell
    // vectors are zero.
    cell[0] = Vector3(1, 0, 0);
    cell[1] = Vector3(0, 1, 0);
    cell[2] = Vector3(0, 0, 1);
}

// Recomputes everything from directions, lengths and texts, so calling it again gives the same
// structure and discards an earlier Rotate. The cell vectors come first because the true cell and
// the atoms are both combinations of them.
void VqCrystalStructure::BuildSites()
{
    for (int i = 0; i < 3; ++i) {
        LDoubleMatrix& d = direction[i];
        long double s = d.X() * d.X() + d.Y() * d.Y() + d.Z() * d.Z();
        // Normalises the stored direction itself, so GetUnitCellDirection and a later save give
        // the unit vector: (1, 1, 0) has s = 2 and becomes about (0.707, 0.707, 0). A zero
        // direction is left alone to avoid dividing by zero, and its cell vector is then zero.
        if (s != 0) d *= 1 / std::sqrt(s);
    }
    for (int i = 0; i < 3; ++i) cell[i] = direction[i] * length[i];
    for (int j = 0; j < 3; ++j)
        if (trueCellText[j].size() < 3) throw std::logic_error("Error");

    {
        VqParser parser;
        for (int i = 0; i < 3; ++i) {
            long double c0 = parser.Calculate(trueCellText[0][i]);
            long double c1 = parser.Calculate(trueCellText[1][i]);
            long double c2 = parser.Calculate(trueCellText[2][i]);
            // With cubic axes of length 3.61 and the texts "0", "1/2", "1/2", the vector is (0,
            // 1.805, 1.805).
            trueCell[i] = (cell[0] * c0 + cell[1] * c1) + cell[2] * c2;
        }
    }

    VqParser parser;
    siteIds.clear();
    for (VqAtomAttr& atom : atoms) {
        long double c0 = parser.Calculate(atom.positionText[0]);
        long double c1 = parser.Calculate(atom.positionText[1]);
        long double c2 = parser.Calculate(atom.positionText[2]);
        // The coefficients are fractions of the conventional cell, not of the true cell: "1/4",
        // "3/4", "3/4" with cubic axes of 5.43 gives (1.3575, 4.0725, 4.0725).
        atom.position = (cell[0] * c0 + cell[1] * c1) + cell[2] * c2;
        // Atoms sharing an id collapse into one entry, so the site count can be smaller than the
        // atom count.
        siteIds.insert(atom.id);
    }
}

// Successive calls accumulate, since each one turns the already rotated vectors. Cell and atoms
// must turn together, or lattice translations would no longer fit the positions.
void VqCrystalStructure::Rotate(long double alpha, long double beta, long double gamma)
{
    LDoubleMatrix R = EulerRotationMatrix(alpha, beta, gamma);
    for (int i = 0; i < 3; ++i) {
        cell[i] = R * cell[i];
        trueCell[i] = R * trueCell[i];
    }
    for (VqAtomAttr& atom : atoms) atom.position = R * atom.position;
}

LDoubleMatrix VqCrystalStructure::GetUnitCellVector(int i) const
{
    if (i < 0 || i > 2) throw kIllegalIndex;
    return cell[i];
}

std::string VqCrystalStructure::GetAtomName(int i) const { return GetAtom(i).name; }

LDoubleMatrix VqCrystalStructure::GetAtomPosition(int i) const { return GetAtom(i).position; }

const VqAtomAttr& VqCrystalStructure::GetAtom(int i) const
{
    if (i < 0 || i >= GetAtomCount()) throw kIllegalIndex;
    return atoms[i];
}

int VqCrystalStructure::GetSiteAtomIndex(int i) const
{
    if (i < 0 || i >= GetSiteCount()) throw std::logic_error("Error");
    // The set is ordered by id, so i selects the i-th smallest id, and the first atom carrying it
    // represents the site. In a diamond structure site 1 has id 1 and yields atom 4, the first
    // after the four atoms with id 0.
    auto it = siteIds.begin();
    std::advance(it, i);
    for (int a = 0; a < GetAtomCount(); ++a)
        if (atoms[a].id == *it) return a;
    // Reached when the ids no longer match the atoms, for example after ClearAtoms without a new
    // BuildSites.
    throw std::logic_error("Error");
}

void VqCrystalStructure::ClearAtoms() { atoms.clear(); }

void VqCrystalStructure::AddAtom(std::string a0, std::string a1, std::string a2,
                                 const std::string& atomName, int32_t atomId,
                                 long double atomValency)
{
    VqAtomAttr atom;
    atom.positionText[0] = std::move(a0);
    atom.positionText[1] = std::move(a1);
    atom.positionText[2] = std::move(a2);
    atom.name = atomName;
    atom.id = atomId;
    atom.valency = atomValency;
    atoms.push_back(atom);
}

void VqCrystalStructure::SetTrueUnitCellVector(int i, const std::string& a0, const std::string& a1,
                                               const std::string& a2)
{
    if (i < 0 || i > 2) throw kIllegalIndex;
    // The storage is transposed: the list is chosen by coefficient and the position in it by
    // vector. The Cartesian vector changes only at the next BuildSites.
    trueCellText[0].at(i) = a0;
    trueCellText[1].at(i) = a1;
    trueCellText[2].at(i) = a2;
}

std::string VqCrystalStructure::GetTrueUnitCellText(int i, int j) const
{
    if (i < 0 || i > 2 || j < 0 || j > 2) throw kIllegalIndex;
    return trueCellText[j].at(i);
}

LDoubleMatrix VqCrystalStructure::GetTrueUnitCellVector(int i) const
{
    if (i < 0 || i > 2) throw kIllegalIndex;
    return trueCell[i];
}

void VqCrystalStructure::SetCubicAxes()
{
    direction[0] = Vector3(1, 0, 0);
    direction[1] = Vector3(0, 1, 0);
    direction[2] = Vector3(0, 0, 1);
}

void VqCrystalStructure::SetUnitCellLength(int i, long double value)
{
    if (i < 0 || i > 2) throw kIllegalIndex;
    length[i] = value;
}

long double VqCrystalStructure::GetUnitCellLength(int i) const
{
    if (i < 0 || i > 2) throw kIllegalIndex;
    return length[i];
}

void VqCrystalStructure::SetUnitCellDirection(int i, long double x, long double y, long double z)
{
    if (i < 0 || i > 2) throw kIllegalIndex;
    // Any length will do, because BuildSites normalises it; the scale of the axis comes from
    // SetUnitCellLength.
    direction[i] = Vector3(x, y, z);
}

LDoubleMatrix VqCrystalStructure::GetUnitCellDirection(int i) const
{
    if (i < 0 || i > 2) throw kIllegalIndex;
    return direction[i];
}

bool VqCrystalStructure::Exchange(VqBarnXml& xml, const std::string& element)
{
    if (!xml.OpenRack(element)) return false;
    Require(xml, xml.ExchangeString("name", name, ""));

    RequireRack(xml, "unitcell_length");
    for (int i = 0; i < 3; ++i)
        Require(xml, ExchangeFiniteLongDouble(xml, kIndexNames[i], length[i], 0));
    xml.CloseRack("unitcell_length");

    RequireRack(xml, "unitcell_vector");
    for (int i = 0; i < 3; ++i) {
        RequireRack(xml, kIndexNames[i]);
        LDoubleMatrix& d = direction[i];
        Require(xml, ExchangeFiniteLongDouble(xml, "x", d.X(), 0));
        Require(xml, ExchangeFiniteLongDouble(xml, "y", d.Y(), 0));
        Require(xml, ExchangeFiniteLongDouble(xml, "z", d.Z(), 0));
        xml.CloseRack(kIndexNames[i]);
    }
    xml.CloseRack("unitcell_vector");

    RequireRack(xml, "true_unitcell");
    for (int i = 0; i < 3; ++i) {
        RequireRack(xml, kTrueCellNames[i]);
        // In the XML each vector holds its three coefficients, hence the swapped indices into
        // trueCellText.
        for (int j = 0; j < 3; ++j)
            Require(xml, xml.ExchangeString(kIndexNames[j], trueCellText[j].at(i), ""));
        xml.CloseRack(kTrueCellNames[i]);
    }
    xml.CloseRack("true_unitcell");

    RequireRack(xml, "atomlist");
    if (xml.IsWriteMode()) {
        for (VqAtomAttr& atom : atoms) atom.Exchange(xml, "ia");
    } else {
        atoms.clear();
        for (;;) {
            VqAtomAttr atom;
            if (!atom.Exchange(xml, "ia")) break;
            atoms.push_back(atom);
        }
        // Positions and site ids are not stored, so they are rebuilt here, once lengths,
        // directions and all texts have been read.
        BuildSites();
        // The positions are formulas of the file: one that gives no number is refused too.
        for (const VqAtomAttr& atom : atoms)
            for (int i = 0; i < 3; ++i) RequireFinite(atom.position[i], "position");
    }
    xml.CloseRack("atomlist");

    xml.CloseRack(element);
    return true;
}

// ---------------------------------------------------------------------------------------------
// VqCreateCrystalStructure

VqCreateCrystalStructure::VqCreateCrystalStructure()
{
    // One object serves all five entries: Add stores a copy, and each Make function clears the
    // atoms and resets name, axes, lengths and true cell.
    VqCrystalStructure s;
    MakeFcc(s, "Cu", "Cu", 3.61L);
    Add(s);
    MakeDiamond(s, "Diamond", "C", 3.567L);
    Add(s);
    MakeDiamond(s, "Si", "Si", 5.43L);
    Add(s);
    MakeDiamond(s, "Ge", "Ge", 5.658L);
    Add(s);
    MakeDiamond(s, "alpha-Sn", "Sn", 6.49L);
    Add(s);
}

void VqCreateCrystalStructure::Add(const VqCrystalStructure& structure)
{
    // insert keeps an existing entry, so adding a second structure under the same name has no
    // effect.
    insert(value_type(structure.GetName(), structure));
}

bool VqCreateCrystalStructure::Find(const std::string& structureName,
                                    VqCrystalStructure& out) const
{
    auto it = find(structureName);
    if (it == end()) return false;
    out = it->second;
    return true;
}

namespace {

void SetCubicCell(VqCrystalStructure& out, const std::string& structureName,
                  long double latticeConstant)
{
    out.ClearAtoms();
    out.SetName(structureName);
    out.SetCubicAxes();
    for (int i = 0; i < 3; ++i) out.SetUnitCellLength(i, latticeConstant);
    // The primitive vectors of a face-centred cubic lattice, each running from a corner to a face
    // centre; they span a quarter of the cube's volume.
    out.SetTrueUnitCellVector(0, "0", "1/2", "1/2");
    out.SetTrueUnitCellVector(1, "1/2", "0", "1/2");
    out.SetTrueUnitCellVector(2, "1/2", "1/2", "0");
}

void AddFccAtoms(VqCrystalStructure& out, const std::string& atomName)
{
    out.AddAtom("0", "0", "0", atomName, 0, 0);
    out.AddAtom("0", "1/2", "1/2", atomName, 0, 0);
    out.AddAtom("1/2", "0", "1/2", atomName, 0, 0);
    out.AddAtom("1/2", "1/2", "0", atomName, 0, 0);
}

}  // namespace

void VqCreateCrystalStructure::MakeFcc(VqCrystalStructure& out, const std::string& structureName,
                                       const std::string& atomName, long double latticeConstant)
{
    SetCubicCell(out, structureName, latticeConstant);
    AddFccAtoms(out, atomName);
    out.BuildSites();
}

void VqCreateCrystalStructure::MakeDiamond(VqCrystalStructure& out,
                                           const std::string& structureName,
                                           const std::string& atomName,
                                           long double latticeConstant)
{
    SetCubicCell(out, structureName, latticeConstant);
    AddFccAtoms(out, atomName);
    // The second sublattice is the first shifted by (1/4, 1/4, 1/4): "1/2", "1/2", "0" becomes
    // "3/4", "3/4", "1/4". Its id 1 makes it a separate site although the element is the same.
    out.AddAtom("1/4", "1/4", "1/4", atomName, 1, 0);
    out.AddAtom("3/4", "3/4", "1/4", atomName, 1, 0);
    out.AddAtom("1/4", "3/4", "3/4", atomName, 1, 0);
    out.AddAtom("3/4", "1/4", "3/4", atomName, 1, 0);
    out.BuildSites();
}

bool VqCreateCrystalStructure::Exchange(VqBarnXml& xml, const std::string& rootName)
{
    if (!xml.OpenRack(rootName)) return false;
    if (xml.IsWriteMode()) {
        for (auto& entry : *this) entry.second.Exchange(xml, "ci");
    } else {
        // Read into a catalogue of its own; this one changes only when all has been read.
        std::map<std::string, VqCrystalStructure> loaded;
        for (;;) {
            VqCrystalStructure structure;
            if (!structure.Exchange(xml, "ci")) break;
            loaded.insert(value_type(structure.GetName(), structure));
        }
        // Replaces rather than merges: a root without structures leaves the catalogue empty,
        // built-in entries included. Of duplicate names in the file, the first is kept.
        std::map<std::string, VqCrystalStructure>::swap(loaded);
    }
    xml.CloseRack(rootName);
    return true;
}

void VqCreateCrystalStructure::SaveFile(const std::string& fileName)
{
    VqBarnFile file(fileName, "w");
    Exchange(file, kCatalogueRoot);
}

bool VqCreateCrystalStructure::LoadFile(const std::string& fileName)
{
    return GuardReadMemory([&] {
        // The file is opened inside the lambda so that opening, like reading, runs under
        // GuardReadMemory.
        VqBarnFile file(fileName, "r", kCatalogueRoot, "This is not crystal file for zorv");
        return Exchange(file, kCatalogueRoot);
    });
}
