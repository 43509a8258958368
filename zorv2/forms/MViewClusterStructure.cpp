/*
 * Fits the shared cluster view to the document's own clusters by supplying its settings, its
 * cluster list and its drawing on a tick. DrawOnTick goes through the free function
 * DrawClusterView, which finds the form by its global pointer.
 */
#include "zorv2/forms/MViewClusterStructure.h"

#include "zorv2/engine/VqDoc.h"

TFMViewClusterStructure* FMViewClusterStructure = nullptr;

namespace {

const zorv2forms::ClusterViewSettings kSettings = {
    .formName = "FMViewClusterStructure",
    .fileMenuName = "File1",
    .gothicFont = true,
    .clientHeight = 301,
    .closeKind = bkClose,
    .closeCaption = "Close(&C)",
    .polarPanelWidth = 40,
    .labelLeft = 44,  // outside the panel's visible area
    .labelTop = 4,
    .polarLeft = 4,
    .polarTop = 4,
    .polarHeight = 186,
    .thirdAngle = 90.0L,
    .keepPictureOfEmpty = false,
};

}  // namespace

// The base class is constructed before File1, so FileMenu() can already be asked for the menu.
TFMViewClusterStructure::TFMViewClusterStructure(TComponent* Owner)
    : TClusterViewForm(Owner, kSettings), File1(FileMenu())
{
}

TFMViewClusterStructure::~TFMViewClusterStructure()
{
    if (FMViewClusterStructure == this) FMViewClusterStructure = nullptr;
}

bool TFMViewClusterStructure::Open()
{
    FillAndShow();
    return true;
}

VqDocCluster& TFMViewClusterStructure::Clusters() { return *GetDoc()->GetCluster(); }

void TFMViewClusterStructure::DrawOnTick() { DrawClusterView(); }

void DrawClusterView()
{
    // Without a view there is nothing to draw, and the call does nothing.
    if (FMViewClusterStructure != nullptr) FMViewClusterStructure->DrawSelected();
}
