/*
 * Translates between element symbols and atomic numbers through one table in which a symbol's
 * index is its atomic number. Setting by name searches the table and then goes through the setter
 * by number, so both members change together.
 */
#include "physics/vq_atom_name.h"

#include <stdexcept>

namespace {

constexpr int kElementCount = 104;

// Entry 0 is the empty string, so "H" sits at index 1; a moved entry would change atomic numbers.
const std::string kSymbols[kElementCount] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};

}  // namespace

VqAtomName::VqAtomName() : atomicNumber(0) {}

VqAtomName::~VqAtomName() = default;

const std::string& VqAtomName::SymbolOf(int32_t Z) {
    if (Z < 0 || Z >= kElementCount) throw std::logic_error("Atomic number is out of range");
    return kSymbols[Z];
}

void VqAtomName::SetAtomicNumber(int32_t Z) {
    // Looked up first because it can throw; number and symbol would disagree if atomicNumber were
    // written before.
    const std::string& name = SymbolOf(Z);
    atomicNumber = Z;
    symbol = name;
}

void VqAtomName::SetName(const std::string& name) {
    for (int32_t Z = 0; Z < kElementCount; ++Z) {
        if (kSymbols[Z] == name) {
            // A virtual call, so an override also sees changes made by name.
            SetAtomicNumber(Z);
            return;
        }
    }
    throw std::logic_error("Error in element name");
}
