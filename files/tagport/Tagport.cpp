/*
 * Joins the TIFF writer's factory and the form's accessor in one entry object, initialized at
 * compile time through constinit.
 */
#include "files/tagport/Tagport.h"

#include "files/tagport/MTagportDlg.h"
#include "files/tagport/Opensavetiff.h"

namespace {

VqIFFile* NewSaveTiff() { return new VqSaveTiff; }

constinit VqPexaDLLFuncImpl Entry(VqFilePluginParams{&NewSaveTiff, &TagportProgressForm});

} // namespace

VqPexaDLLFuncImpl& TagportEntry() { return Entry; }
