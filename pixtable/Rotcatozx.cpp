/*
 * Builds a rotation from two successive quaternion turns and applies it to vectors. The setters
 * store unit directions, Build derives axes, angles and quaternion pairs from them, and Apply
 * reads only those pairs. Build therefore has to run after both setters and before Apply.
 */
#include "pixtable/Rotcatozx.h"

#include <cmath>

#include "pixtable/Quaternion.h"
#include "vq_lib/vq_lib_string.h"

VqRotCAtoZX::VqRotCAtoZX()
{
    VectorA.SetVectorSize(4);
    VectorC.SetVectorSize(4);
}

void VqRotCAtoZX::SetVectorC(LDoubleMatrix v) { VectorC = UnitVector(VectorToQuaternion(v)); }

void VqRotCAtoZX::SetVectorA(LDoubleMatrix v) { VectorA = UnitVector(VectorToQuaternion(v)); }

void VqRotCAtoZX::Build()
{
    // R1 about z x C by -acos(C.z) takes C onto +z; acos through atan2 keeps full precision
    // near c = +-1.
    const long double cx = VectorC[0], cy = VectorC[1], cz = VectorC[2];
    // For C = (1, 0, 0) the angle is -pi/2 and the axis below is (0, 1, 0), which turns x onto +z.
    FirstAngle = -std::atan2(std::sqrt(1 - cz * cz), cz);
    FirstAxis.SetVectorSize(4);
    // With C along z the cross product vanishes and gives no axis. The x axis serves both cases:
    // angle 0 for +z, a half turn for -z.
    if (cx == 0 && cy == 0) {
        FirstAxis[0] = 1;
        FirstAxis[1] = 0;
    } else {
        FirstAxis[0] = -cy;
        FirstAxis[1] = cx;
    }
    FirstAxis[2] = 0;
    FirstAxis[3] = 0;
    FirstAxis = UnitVector(FirstAxis);
    AxisAngleToQuaternions(FirstAxis[0], FirstAxis[1], FirstAxis[2], FirstAngle, FirstRotation,
                           FirstRotationConjugate);

    // R2 about z brings R1(A) into the x-z half-plane of positive x.
    const LDoubleMatrix a1 =
        MultiplyQuaternions(FirstRotation, MultiplyQuaternions(VectorA, FirstRotationConjugate));
    SecondAxis.SetVectorSize(4);
    SecondAxis[0] = 0;
    SecondAxis[1] = 0;
    SecondAxis[2] = 1;
    SecondAxis[3] = 0;
    SecondAngle = -SafeAtan2(a1[1], a1[0]);
    AxisAngleToQuaternions(0, 0, 1, SecondAngle, SecondRotation, SecondRotationConjugate);
}

LDoubleMatrix VqRotCAtoZX::Apply(const LDoubleMatrix& v) const
{
    // The product of the conjugates in this order is the conjugate of SecondRotation times
    // FirstRotation, so the first turn acts on v before the second.
    const LDoubleMatrix t1 = MultiplyQuaternions(FirstRotationConjugate, SecondRotationConjugate);
    const LDoubleMatrix t2 = MultiplyQuaternions(VectorToQuaternion(v), t1);
    const LDoubleMatrix t3 = MultiplyQuaternions(FirstRotation, t2);
    const LDoubleMatrix t4 = MultiplyQuaternions(SecondRotation, t3);
    return QuaternionToVector(t4);
}
