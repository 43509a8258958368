// The one-dimensional pattern: the hologram pattern along one great-circle arc from the pole in
// steps of a given angle (the arc lies in the x-z plane; the screen rotation turns it), drawn
// as a curve of the plotting library.
#pragma once

#include "plot/TSData.h"
#include "zorv2/engine/VqDocPattern.h"

class VqDocPattern_OneDimensional : public VqDocPattern {
public:
    void SetStep(long double deg) { Step = deg; }
    void SetMaxAngle(long double deg) { MaxAngle = deg; }
    void SetDifference(bool on) { Difference = on; }
    // The hologram form's names: its "phi" field is the largest angle of the arc.
    void SetPhi(long double deg) { SetMaxAngle(deg); }
    void SetRemoveI0(bool on) { SetDifference(on); }

    // n = floor(max / step + 1) + 1 points from 0 in steps of step; a step that is not above 0,
    // or fewer than two points, throws std::logic_error.
    void MakeScreen() override;
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;

    long double Step = 0;      // degrees
    long double MaxAngle = 0;  // degrees
    LDoubleMatrix AngleList;   // theta of every point, degrees
    bool Difference = false;   // plot pattern - I0
};

// The curve of the last result: x = theta in degrees, y = the pattern (minus I0 with the
// difference flag).
TSData PlotOneDimensionalPattern(const VqDocPattern_OneDimensional& pattern);
