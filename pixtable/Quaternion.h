// Unit quaternions for rotating atom positions and directions. A quaternion is a 4-element
// column vector with first index 0: elements 0, 1, 2 are the vector part, element 3 the scalar.
// Rotations are active and right-handed; v is turned by q as q v q*.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

LDoubleMatrix VectorToQuaternion(const LDoubleMatrix& v);
LDoubleMatrix QuaternionToVector(const LDoubleMatrix& q);
// Throws the C string "This is not quaternion" unless m is a 4-element vector with first index 0.
void CheckQuaternion(const LDoubleMatrix& m);
LDoubleMatrix MultiplyQuaternions(const LDoubleMatrix& a, const LDoubleMatrix& b);
// The rotation by angle (radians) about (x, y, z) and its conjugate; a zero axis throws
// "Illegal x, y, z".
void AxisAngleToQuaternions(long double x, long double y, long double z, long double angle,
                            LDoubleMatrix& q, LDoubleMatrix& qConjugate);
LDoubleMatrix RotateAboutAxis(const LDoubleMatrix& v, const LDoubleMatrix& axis, long double angle);
// v turned away from itself by angle about the unit axis of PerpendicularVector(v).
LDoubleMatrix RotateAboutPerpendicular(const LDoubleMatrix& v, long double angle);
