// The cluster viewer: the document's clusters in a list and a turning picture of the selected
// one, every atom a disc coloured by its name, the emitter red, atoms of larger rotated y painted
// over those of smaller y. Its file menu saves the cluster list.
#pragma once

#include "zorv2/forms/ClusterViewForm.h"

class TFMViewClusterStructureX : public zorv2forms::TClusterViewForm {
public:
    explicit TFMViewClusterStructureX(TComponent* Owner);
    ~TFMViewClusterStructureX() override;

    // Rebuilds the list from the document, selects the first cluster and shows the viewer.
    void ShowCluster();
    // Redraws the picture from the selection and the track bars; an empty cluster leaves it as it was.
    void DrawClusterStructure();

    TMenuItem* FileF1;

private:
    VqDocCluster& Clusters() override;
    void DrawOnTick() override;
};

extern TFMViewClusterStructureX* FMViewClusterStructureX;
