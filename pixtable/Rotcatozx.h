// The rotation that takes a direction C to +z and then turns a second direction A about z into
// the x-z half-plane of positive x: the cut plane of the atom overlay becomes the figure plane.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

class VqRotCAtoZX {
public:
    VqRotCAtoZX();
    virtual void Build();
    ~VqRotCAtoZX() = default;

    // Zero directions throw "Vector is Zero". A new vector takes effect at the next Build.
    void SetVectorC(LDoubleMatrix v);
    void SetVectorA(LDoubleMatrix v);
    // R2(R1(v)).
    LDoubleMatrix Apply(const LDoubleMatrix& v) const;

    LDoubleMatrix VectorA;
    LDoubleMatrix VectorC;
    LDoubleMatrix FirstAxis;
    LDoubleMatrix SecondAxis;
    long double FirstAngle = 0;
    long double SecondAngle = 0;
    LDoubleMatrix FirstRotation, FirstRotationConjugate;
    LDoubleMatrix SecondRotation, SecondRotationConjugate;
};
