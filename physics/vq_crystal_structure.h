// Crystal structures: a unit cell (axis directions and lengths), its primitive ("true") cell and
// atoms whose fractional coordinates are expressions such as "1/2". BuildSites evaluates the
// expressions into Cartesian positions. The catalogue holds structures by name, starts with five
// built-in structures and is stored in the ".xml_uc" file. Lengths are in angstrom.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vq_lib/vq_lib_matrix.h"

class VqBarnXml;

// One atom of a unit cell.
class VqAtomAttr {
public:
    VqAtomAttr();
    VqAtomAttr(const VqAtomAttr& other) = default;
    virtual ~VqAtomAttr() = default;
    virtual VqAtomAttr& operator=(const VqAtomAttr& other);

    // Cartesian position in metres.
    LDoubleMatrix GetPositionInMetres() const;

    bool Exchange(VqBarnXml& xml, const std::string& element);

    std::string name;
    std::string positionText[3];  // coefficients a0, a1, a2 of the cell vectors
    int32_t id;                   // site id: atoms sharing an id form one site
    long double valency;
    LDoubleMatrix position;       // Cartesian, angstrom, from BuildSites; never stored
};

class VqCrystalStructure {
public:
    VqCrystalStructure();

    void BuildSites();
    // Rotates the cell vectors, the true-cell vectors and the atom positions; the directions,
    // lengths and texts stay as they are, so BuildSites restores the unrotated structure.
    void Rotate(long double alpha, long double beta, long double gamma);

    // The accessors with an index throw the C string "IlligalIndex" outside their range.
    LDoubleMatrix GetUnitCellVector(int i) const;
    int GetAtomCount() const { return static_cast<int>(atoms.size()); }
    std::string GetAtomName(int i) const;
    LDoubleMatrix GetAtomPosition(int i) const;
    const VqAtomAttr& GetAtom(int i) const;

    int GetSiteCount() const { return static_cast<int>(siteIds.size()); }
    int GetSiteAtomIndex(int i) const;

    void ClearAtoms();
    void AddAtom(std::string a0, std::string a1, std::string a2, const std::string& atomName,
                 int32_t atomId, long double atomValency);
    void SetTrueUnitCellVector(int i, const std::string& a0, const std::string& a1,
                               const std::string& a2);
    // Coefficient j (0..2) of true-cell vector i (0..2), as text.
    std::string GetTrueUnitCellText(int i, int j) const;
    LDoubleMatrix GetTrueUnitCellVector(int i) const;

    void SetCubicAxes();
    void SetUnitCellLength(int i, long double length);
    long double GetUnitCellLength(int i) const;
    void SetUnitCellDirection(int i, long double x, long double y, long double z);
    LDoubleMatrix GetUnitCellDirection(int i) const;

    const std::string& GetName() const { return name; }
    void SetName(const std::string& structureName) { name = structureName; }

    bool Exchange(VqBarnXml& xml, const std::string& element);

private:
    std::string name;
    long double length[3];
    LDoubleMatrix direction[3];
    // trueCellText[j][i]: coefficient a_j of true-cell vector b_i (one list per coefficient).
    std::vector<std::string> trueCellText[3];
    LDoubleMatrix cell[3];
    LDoubleMatrix trueCell[3];
    std::set<int32_t> siteIds;
    std::vector<VqAtomAttr> atoms;
};

// The catalogue of crystal structures, ordered by name byte by byte.
class VqCreateCrystalStructure : public std::map<std::string, VqCrystalStructure> {
public:
    VqCreateCrystalStructure();

    void Add(const VqCrystalStructure& structure);
    bool Find(const std::string& structureName, VqCrystalStructure& out) const;

    static void MakeFcc(VqCrystalStructure& out, const std::string& structureName,
                        const std::string& atomName, long double latticeConstant);
    static void MakeDiamond(VqCrystalStructure& out, const std::string& structureName,
                            const std::string& atomName, long double latticeConstant);

    // Reading replaces the whole catalogue only when every structure was read; a failure (of
    // any exception type) leaves the catalogue as it was.
    bool Exchange(VqBarnXml& xml, const std::string& rootName);

    // The ".xml_uc" file, root "zorv_crystal_data".
    void SaveFile(const std::string& fileName);
    bool LoadFile(const std::string& fileName);
};
