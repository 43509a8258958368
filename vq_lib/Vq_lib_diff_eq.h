// Systems of ordinary differential equations dy/dx = f(x, y) and their integration by the
// classical fourth-order Runge-Kutta method with step doubling. The state is an LDoubleMatrix
// column vector whose row index begins at 1.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

class VqDiffEqFunc {
public:
    virtual ~VqDiffEqFunc() = default;
    // dy (shaped like y) becomes dy/dx at (x, y); it depends on x and y alone.
    virtual void Derivatives(long double x, const LDoubleMatrix& y, LDoubleMatrix& dy) = 0;
};

class VqDiffEq_RK4 {
public:
    VqDiffEq_RK4();

    void SetFunction(VqDiffEqFunc* func) { Func = func; }
    // y0's row index must begin at 1, else std::logic_error "ERROR: y index begin is not 1".
    void Initialize(long double x0, const LDoubleMatrix& y0, long double h0);
    long double GetX() const { return X; }

    // One classical step of size h from the current state.
    void StepRK4();
    // One adaptive step: the step grows by doubling while a step of 2h agrees with two steps of
    // h to eps^2 (Euclidean norm), or halves until one step of h agrees with two of h/2. A
    // non-finite error or more than kMaxTrials trials in a phase throws std::logic_error.
    void Step();

    static constexpr int kMaxTrials = 20000;

    LDoubleMatrix y;           // the state at GetX()
    long double h = 0.1L;      // step size
    long double eps = 1e-7L;   // tolerance

private:
    // out = one step of size step from (x, y0); slope0, when given, is f(x, y0).
    void StepFrom(long double x, const LDoubleMatrix& y0, long double step, LDoubleMatrix& out,
                  const LDoubleMatrix* slope0 = nullptr);

    VqDiffEqFunc* Func = nullptr;  // not owned
    long double X = 0.0L;
    LDoubleMatrix k1, k2, k3, k4, sum;
    LDoubleMatrix work;
    LDoubleMatrix Single, Big, Half, Double;  // trial steps of Step, kept to spare allocations
    LDoubleMatrix Slope0;                     // f at the start of Step
};
