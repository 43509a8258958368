// A plug-in whose Init fails: the loader reports it and offers none of its entries.
#include "vq_lib/vq_lib_pexa.h"

#include <stdexcept>

namespace {

class VqPexaDLLFuncImpl : public VqPexaDLLFunc00 {
public:
    void Init() override { throw std::runtime_error("no licence"); }
    void Release() override {}
    int GetCount() override { return 1; }
    const char* GetName(int, int) override { return "Never listed"; }
    void Run(int, VqPexaHost*, TWinControl*) override {}
    int WantsEvent(int) override { return 0; }
    void OnHostNotify(int, int) override {}
    void OnWindowChanged(int, VqPexaHost*) override {}
};

VqPexaDLLFuncImpl g_entry;

}  // namespace

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &g_entry; }
