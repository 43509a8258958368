// Smoothing of tabulated curves for the engine: the cubic spline (shared with the physics library
// and the built-in potential table, so it lives in physics/vq_spline.h).
#pragma once

#include "physics/vq_spline.h"

// ---- Gaussian blurs of scattering patterns -------------------------------------------------
// A scattering pattern is a matrix whose columns are independent curves (one per distance) and
// whose rows are the directions z = cos(theta) = -1 + 2 j / (rows - 1) (or, for the sphere blur
// of degree rows, theta = j 180 / (rows - 1) degrees), rotationally symmetric about z. The blurs
// model the angular resolution of the detector.

#include <atomic>
#include <cmath>

#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqSThCalc.h"

// The normalised Gaussian amplitude * exp(coefficient * x^2).
class FuncGauss {
public:
    // Throws "FuncGauss: Sigma should be positive" unless sigma > 0.
    void SetSigma(long double sigma);
    long double operator()(long double x) const { return amplitude * std::exp(coefficient * (x * x)); }

    long double sigma = 1.0L;
    long double coefficient = 1.0L;
    long double amplitude = 1.0L;
};

// Plane blur followed by the blur along the distance axis; the pattern-matrix calculation and
// the test panel use it only as the progress counter of the blurs they call.
class VqBlurForSPattern : public VqSThCalc {
public:
    // Stores sigma (degrees); radial step, radial sigma and the maximum count become 0.
    void SetAngularResolution(long double sigma_deg);
    void Calculate() override;
    int GetMaxCount() override { return MaxCount.load(); }
    void SetMaxCount(int n) { MaxCount.store(n); }

    long double AngularResolution = 0;  // degrees
    long double RadialStep = 0;         // distance between neighbouring columns
    long double RadialSigma = 0;        // same unit
    VqFloatMatrix InputPattern;
    VqFloatMatrix OutputPattern;

private:
    std::atomic<int> MaxCount{0};
};

// How a pattern's rows are spaced: equally in cos(theta) from -1 (row 0) to 1, or equally in
// angle from theta = 0 (row 0) to 180 degrees.
enum class VqPatternRows { Cosine, Degree };

// Each blur resizes out to in's shape; in and out must be different matrices. The sphere and
// plane blurs need at least two rows and a sigma that is not 0 (std::logic_error otherwise).
// Without a row spacing the rows are cos(theta) rows.
void BlurPatternOnSphere(VqBlurForSPattern& progress, VqFloatMatrix& out, const VqFloatMatrix& in,
                         long double sigma_deg);
void BlurPatternOnSphere(VqBlurForSPattern& progress, VqFloatMatrix& out, const VqFloatMatrix& in,
                         long double sigma_deg, VqPatternRows rows);
void BlurPatternOnPlane(VqBlurForSPattern& progress, VqFloatMatrix& out, const VqFloatMatrix& in,
                        long double sigma_deg);
// Radial sigma or step not above 0: out becomes a copy of in. Stops early on the stop flag; the
// columns not reached stay 0.
void BlurPatternAlongRadius(VqBlurForSPattern& progress, VqFloatMatrix& out,
                            const VqFloatMatrix& in, long double radialStep,
                            long double radialSigma);
