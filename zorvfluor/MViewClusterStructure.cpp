/*
 * Adapts the shared cluster-view form to ZorvFluor: kSettings fixes its layout, and the overrides
 * supply the document's clusters and the redraw for a tick. Filling the list and drawing are left
 * to the base class.
 */
#include "zorvfluor/MViewClusterStructure.h"

#include "zorvfluor/VqDoc.h"

TFMViewClusterStructureX* FMViewClusterStructureX = nullptr;

namespace {

const zorv2forms::ClusterViewSettings kSettings = {
    .formName = "FMViewClusterStructureX",
    .fileMenuName = "FileF1",
    .gothicFont = false,
    .clientHeight = 313,
    .closeKind = bkCancel,
    .closeCaption = "Close",
    .polarPanelWidth = 48,
    .labelLeft = 8,
    .labelTop = 4,
    .polarLeft = 8,
    .polarTop = 20,
    .polarHeight = 180,
    .thirdAngle = 180.0L,
    .keepPictureOfEmpty = true,
};

}  // namespace

TFMViewClusterStructureX::TFMViewClusterStructureX(TComponent* Owner)
    : TClusterViewForm(Owner, kSettings), FileF1(FileMenu())
{
}

TFMViewClusterStructureX::~TFMViewClusterStructureX()
{
    if (FMViewClusterStructureX == this) FMViewClusterStructureX = nullptr;
}

void TFMViewClusterStructureX::ShowCluster() { FillAndShow(); }

void TFMViewClusterStructureX::DrawClusterStructure() { DrawSelected(); }

// Returns a reference to the document's own list, so the viewer works on the clusters that Load
// Cluster reads in.
VqDocCluster& TFMViewClusterStructureX::Clusters() { return *zorvfluor::GetDoc().GetCluster(); }

void TFMViewClusterStructureX::DrawOnTick() { DrawClusterStructure(); }
