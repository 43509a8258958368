// Element symbols of Z = 1 to 103 and the atomic number of a symbol.
#pragma once

#include <cstdint>
#include <string>

class VqAtomName {
public:
    VqAtomName();
    virtual ~VqAtomName();

    // Throws std::logic_error "Atomic number is out of range" for Z outside 0 to 103 and then
    // changes nothing.
    virtual void SetAtomicNumber(int32_t Z);
    int32_t GetAtomicNumber() const { return atomicNumber; }
    std::string GetName() const { return symbol; }
    // Exact, case-sensitive match; "" gives Z = 0.  Unknown symbols throw "Error in element name".
    void SetName(const std::string& name);

    // Symbol of Z (0 gives ""); throws like SetAtomicNumber.
    static const std::string& SymbolOf(int32_t Z);

private:
    int32_t atomicNumber;
    std::string symbol;
};
