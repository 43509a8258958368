/*
 * Turns 3-vectors by quaternion products: a vector is widened to four elements with scalar 0,
 * multiplied from both sides and narrowed again. RotateAboutAxis runs the whole path from axis and
 * angle, and RotateAboutPerpendicular only supplies the axis. The functions share no state.
 */
#include "pixtable/Quaternion.h"

#include <cmath>
#include <stdexcept>

LDoubleMatrix VectorToQuaternion(const LDoubleMatrix& v)
{
    LDoubleMatrix q(4);
    q[0] = v.X();
    q[1] = v.Y();
    q[2] = v.Z();
    q[3] = 0;
    return q;
}

LDoubleMatrix QuaternionToVector(const LDoubleMatrix& q)
{
    LDoubleMatrix v(3);
    v[0] = q[0];
    v[1] = q[1];
    v[2] = q[2];
    return v;
}

void CheckQuaternion(const LDoubleMatrix& m)
{
    if (!m.IsVector() || m.GetVectorSize() != 4 || m.GetVectorBegin() != 0)
        throw "This is not quaternion";
}

// The order of the arguments matters: with a = (1, 0, 0, 0) and b = (0, 1, 0, 0) element 2 becomes
// +1, and with the two swapped it becomes -1.
LDoubleMatrix MultiplyQuaternions(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    CheckQuaternion(a);
    CheckQuaternion(b);
    LDoubleMatrix r(4);
    r[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    r[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    r[1] = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    r[2] = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    return r;
}

void AxisAngleToQuaternions(long double x, long double y, long double z, long double angle,
                            LDoubleMatrix& q, LDoubleMatrix& qConjugate)
{
    const long double n = std::sqrt(x * x + y * y + z * z);
    // Thrown before q and qConjugate are touched, so both keep their old contents.
    if (n == 0) throw std::logic_error("Illegal x, y, z");
    const long double inv = 1 / n;
    x *= inv;
    y *= inv;
    z *= inv;
    // Half the angle, because the quaternion acts on both sides of the vector. An angle of pi/2
    // about z gives q = (0, 0, 0.707, 0.707), which takes x to y.
    const long double h = angle * 0.5L;
    const long double s = std::sin(h);
    q.SetVectorSize(4);
    qConjugate.SetVectorSize(4);
    q[0] = x * s;
    q[1] = y * s;
    q[2] = z * s;
    q[3] = std::cos(h);
    qConjugate[0] = -q[0];
    qConjugate[1] = -q[1];
    qConjugate[2] = -q[2];
    qConjugate[3] = q[3];
}

LDoubleMatrix RotateAboutAxis(const LDoubleMatrix& v, const LDoubleMatrix& axis, long double angle)
{
    const LDoubleMatrix u = UnitVector(axis);
    LDoubleMatrix q, qc;
    AxisAngleToQuaternions(u.X(), u.Y(), u.Z(), angle, q, qc);
    const LDoubleMatrix t = MultiplyQuaternions(VectorToQuaternion(v), qc);
    return QuaternionToVector(MultiplyQuaternions(q, t));
}

LDoubleMatrix RotateAboutPerpendicular(const LDoubleMatrix& v, long double angle)
{
    return RotateAboutAxis(v, UnitPerpendicularVector(v), angle);
}
