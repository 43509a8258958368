/*
 * Binds the reader's factory and the form's accessor into one entry object, which constinit makes
 * ready before any dynamic initializer runs.
 */
#include "files/scanport/Scanport.h"

#include "files/scanport/MScanportDlg.h"
#include "files/scanport/Opensaveses.h"

namespace {

VqIFFile* NewOpenSES() { return new VqOpenSES; }

constinit VqPexaDLLFuncImpl Entry(VqFilePluginParams{&NewOpenSES, &ScanportProgressForm});

} // namespace

VqPexaDLLFuncImpl& ScanportEntry() { return Entry; }
