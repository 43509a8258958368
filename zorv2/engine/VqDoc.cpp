#include "zorv2/engine/VqDoc.h"

#include <atomic>
#include <stdexcept>

namespace {
// Written by the GUI thread at every run, read by forms and by the pattern-matrix worker.
std::atomic<VqPexaHost*> g_host{nullptr};
}

void VqDoc::Initialize() {}

VqDoc* GetDoc()
{
    static VqDoc doc;
    return &doc;
}

void SetHost(VqPexaHost* host) { g_host.store(host); }

VqPexaHost* GetHost()
{
    VqPexaHost* host = g_host.load();
    if (!host) throw std::logic_error("ERROR");
    return host;
}
