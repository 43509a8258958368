// The cluster view: the document's clusters in a list and a turning picture of the selected one,
// every atom a small disc coloured by its name, the emitter red, nearer atoms over farther ones.
#pragma once

#include "zorv2/forms/ClusterViewForm.h"

class TFMViewClusterStructure : public zorv2forms::TClusterViewForm {
public:
    explicit TFMViewClusterStructure(TComponent* Owner);
    ~TFMViewClusterStructure() override;

    // Rebuilds the list from the document, selects the first cluster and shows the view.
    bool Open();

    TMenuItem* File1;

private:
    friend void DrawClusterView();
    VqDocCluster& Clusters() override;
    void DrawOnTick() override;
};

extern TFMViewClusterStructure* FMViewClusterStructure;

// Draws the cluster selected in the view's list into its picture (called by the view's timer).
void DrawClusterView();
