// A plug-in whose Init fails: the loader reports it and offers none of its entries.
#include "tests/host/quiet_pexa_entry.h"

#include <stdexcept>

namespace {

class VqPexaDLLFuncImpl : public hosttest::QuietPexaEntry {
public:
    void Init() override { throw std::runtime_error("no licence"); }
    int GetCount() override { return 1; }
    const char* GetName(int, int) override { return "Never listed"; }
};

VqPexaDLLFuncImpl g_entry;

}  // namespace

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &g_entry; }
