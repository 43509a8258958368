// ZorvFluor's document: the cluster list, one hologram-pattern part per sphere projection and
// the X-ray fluorescence hologram part, reached through GetDoc() by every window and calculation
// of the plug-in; beside it the host interface pointer. The engine that ZorvFluor links for its
// pattern parts has a document and functions of the same names, hence the namespace.
// Everything here is used on the GUI thread.
#pragma once

#include "physics/vq_atom_cluster.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorvfluor/VqDocXFH.h"

class VqPexaHost;

namespace zorvfluor {

class VqDoc {
public:
    // Nothing to do: called by the main window once the document exists.
    void Initialize();

    VqDocCluster* GetCluster() { return &cluster; }
    VqDocPattern_Kelvo* GetPatternKelvo() { return &patternKelvo; }
    VqDocPattern_EquidistantCylindrical* GetPatternEquidistantCylindrical() { return &patternEquidistantCylindrical; }
    VqDocPattern_AzimuthalEquidistant* GetPatternAzimuthalEquidistant() { return &patternAzimuthalEquidistant; }
    VqDocPattern_StereoProjection* GetPatternStereoProjection() { return &patternStereoProjection; }
    VqDocPattern_Orthographic* GetPatternOrthographic() { return &patternOrthographic; }
    VqDocXFH* GetXFH() { return &xfh; }

private:
    // In the order of construction; parts never move, so windows may keep their addresses.
    VqDocCluster cluster;
    VqDocPattern_Kelvo patternKelvo;
    VqDocPattern_EquidistantCylindrical patternEquidistantCylindrical;
    VqDocPattern_AzimuthalEquidistant patternAzimuthalEquidistant;
    VqDocPattern_StereoProjection patternStereoProjection;
    VqDocPattern_Orthographic patternOrthographic;
    VqDocXFH xfh;
};

// The one document, built by the first call and destroyed when the library is unloaded.
VqDoc& GetDoc();

// The host interface handed to the plug-in's run entry, not owned; GetHost throws
// std::logic_error("ERROR") while none has been stored.
void SetHost(VqPexaHost* host);
VqPexaHost* GetHost();

}  // namespace zorvfluor
