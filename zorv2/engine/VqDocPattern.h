// Hologram patterns: the far-field intensity of the waves leaving the cluster over the
// directions of a sphere, mapped onto an image by one of the sphere projections. Layer 0 of the
// sphere map receives the pattern, layer 1 the reference intensity I0 of the direct wave alone,
// layer 2 the convolution of layer 0. The pixels are computed on all cores (VqParallelColumns).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "physics/Docspheremap.h"
#include "physics/vq_free_electron.h"
#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"

class VqDocPattern {
public:
    VqDocPattern();
    virtual ~VqDocPattern() = default;

    // Image geometry of the projection; zeroes every layer.
    virtual void MakeScreen() = 0;
    // Adds the selected entries of the scattering part to layers 0 and 1. The pixels run on
    // the pattern threads, which all ask cancel: its IsTerminated must be safe to call at once.
    virtual void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) = 0;

    void SetSelection(const std::vector<bool>& flags) { Selected = flags; }
    void SetType(int type) { PatternType = type; }
    void SetEulerAngles(long double alpha, long double beta, long double gamma)
    {
        Alpha = alpha;
        Beta = beta;
        Gamma = gamma;
    }
    void SetEmitterPhase(long double deg) { EmitterPhase = deg; }
    void SetOuterRadius(long double r) { OuterRadius = r; }
    void SetTemperature(long double T) { Temperature = T; }
    void SetMeanFreePath(long double lambda) { MeanFreePath = lambda; }
    void SetDampScattered(bool on) { DampScattered = on; }
    void SetEscapeWeighting(bool on) { EscapeWeighting = on; }
    void SetConvolutionSigma(long double deg) { ConvolutionSigma = deg; }

    // The same setters under the names the hologram form uses.
    void SetInterferenceType(int type) { SetType(type); }
    void SetReferencePhase(long double deg) { SetEmitterPhase(deg); }
    void SetScreenDirection(long double alpha, long double beta, long double gamma)
    {
        SetEulerAngles(alpha, beta, gamma);
    }
    void SetClusterSizeLimit(long double r) { SetOuterRadius(r); }
    void SetUseMeanFreePathDistance(bool on) { SetDampScattered(on); }
    void SetUseMeanFreePathSurface(bool on) { SetEscapeWeighting(on); }
    void SetConvolutionResolution(long double deg) { SetConvolutionSigma(deg); }

    std::vector<bool> Selected;  // one flag per scattering-data entry
    int PatternType = 0;          // 0 interference with the scattered waves; 1 not available
    int LayerCount = 3;
    long double Alpha = 0, Beta = 0, Gamma = 0;  // Euler angles of the screen, degrees
    int Setting0 = 0, Setting1 = 2, Setting2 = 1;  // kept for the forms; no calculation reads them
    long double EmitterPhase = 0;  // degrees
    long double OuterRadius = 0;   // metres; 0 = no limit
    long double InnerRadius = 0;   // metres
    long double Temperature = 0;   // K
    long double MeanFreePath = 0;  // metres; 0 = no damping
    bool DampScattered = false;    // exp(-distance / lambda) on every wave
    bool EscapeWeighting = false;  // escape probability from the emitter's depth
    VqSphereMap SphereMap;
    long double ConvolutionSigma = 0;  // degrees

    // A copy of one layer of SphereMap taken under LayerLock, so that a reader on another
    // thread never sees a half-added pixel; false (out unchanged) when there is no such layer.
    bool CopyLayer(int layer, LDoubleMatrix& out) const;
    // Held by the calculation while it adds to layers 0 and 1 during a run.
    struct Lock {
        Lock() = default;
        Lock(const Lock&) {}
        Lock& operator=(const Lock&) { return *this; }
        mutable std::mutex mutex;
    };
    Lock LayerLock;

    // Scratch state of the entry being computed.
    VqVectorFreeElectron ReferenceSet;
    VqVectorFreeElectron WaveSet;
    int32_t WaveSetLCount = 0;
    int32_t ReferenceLCount = 0;
    LDoubleMatrix ScreenRotation;
};

class VqDocPattern_AzimuthalEquidistant : public VqDocPattern {
public:
    void SetStep(long double deg) { Step_deg = deg; }
    void SetDegreePerPixel(long double deg) { SetStep(deg); }
    void MakeScreen() override;
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;
    long double Step_deg = 1.0L;  // degrees per pixel
};

class VqDocPattern_EquidistantCylindrical : public VqDocPattern {
public:
    void SetStep(long double deg) { Step_deg = deg; }
    void SetDegreePerPixel(long double deg) { SetStep(deg); }
    void MakeScreen() override;
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;
    long double Step_deg = 1.0L;  // degrees per pixel
};

class VqDocPattern_StereoProjection : public VqDocPattern {
public:
    void SetConeAngle(long double deg) { MaxAngle_deg = deg; }
    void SetMaxAngle(long double deg) { SetConeAngle(deg); }
    void SetImageSize(int n) { ImageSize = n; }
    void SetPixelSize(int n) { SetImageSize(n); }
    void MakeScreen() override;
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;
    long double MaxAngle_deg = 90.0L;  // cone angle (largest polar angle), degrees
    int ImageSize = 0;
};

class VqDocPattern_Orthographic : public VqDocPattern {
public:
    void SetImageSize(int n) { ImageSize = n; }
    void SetPixelSize(int n) { SetImageSize(n); }
    void MakeScreen() override;
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;
    int ImageSize = 0;
};

// The flat screen of the display-type analyser (gnomonic projection).
class VqDocPattern_Kelvo : public VqDocPattern {
public:
    void SetConeAngle(long double deg) { MaxAngle_deg = deg; }
    void SetMaxAngle(long double deg) { SetConeAngle(deg); }
    void SetImageSize(int n) { ImageSize = n; }
    void SetPixelSize(int n) { SetImageSize(n); }
    void MakeScreen() override;
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;
    long double MaxAngle_deg = 60.0L;  // cone angle, degrees
    int ImageSize = 0;
};

// Throws "The conbination of Version and Type is not permitted" for pattern type 1 on scattering
// data of calculation type 1 or 2.
void CheckVersionType(const VqDocScattering& scattering, int patternType);
// CheckVersionType, then the screen rotation from the three Euler angles.
void CalcPatternScreenRotation(VqDocPattern& pattern, const VqDocScattering& scattering);
// Directions of every pixel; then layers 0 and 1 += the selected entries.
void CalcPatternPixels(VqDocPattern& pattern, VqNotifyTerminate& cancel,
                       VqDocScattering& scattering);
// theta and phi (radians) of every pixel of layer 0 after the screen rotation; 0 where the
// weight is 0.
void CalcPatternDirections(VqDocPattern& pattern, LDoubleMatrix& theta, LDoubleMatrix& phi);
// Adds entry i to layers 0 and 1 (its wave sets prepared by SelectPatternAtoms). False when
// cancelled.
bool AddPatternEntry(VqDocPattern& pattern, VqNotifyTerminate& cancel,
                     VqDocScattering& scattering, int i, const LDoubleMatrix& theta,
                     const LDoubleMatrix& phi);
// The two wave sets of entry i: selected scatterers, temperature, damping and emitter phase.
void SelectPatternAtoms(VqDocPattern& pattern, VqDocScattering& scattering, int i);
// Depth of the emitter below the topmost atom of entry i plus half an angstrom, metres.
long double GetEmitterDepth(const VqDocScattering& scattering, int i);
// Layer 2 = layer 0 convolved with a Gaussian of the convolution width, within 20 degrees.
// A width that is not above 0 throws std::logic_error.
void CalcPatternConvolution(VqDocPattern& pattern, VqNotifyTerminate& cancel);
