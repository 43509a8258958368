/*
 * Holds the plug-in's shared state: a document built on first use and a host pointer it never
 * deletes.
 */
#include "zorvfluor/VqDoc.h"

#include <stdexcept>

namespace zorvfluor {

namespace {
VqPexaHost* g_host = nullptr;
}

void VqDoc::Initialize() {}

VqDoc& GetDoc()
{
    static VqDoc doc;
    return doc;
}

void SetHost(VqPexaHost* host) { g_host = host; }

VqPexaHost* GetHost()
{
    if (!g_host) throw std::logic_error("ERROR");
    return g_host;
}

}  // namespace zorvfluor
