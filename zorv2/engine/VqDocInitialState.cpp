/*
 * Fills a list with the orbitals of one shell, l = 0 to 3, as 2l + 1 coefficient tables, either as
 * real combinations of +m and -m or as one table per m. The public functions only choose l and the
 * form; the two helpers clear the list and build it, so earlier contents are lost.
 */
#include "zorv2/engine/VqDocInitialState.h"

#include <cmath>

namespace {

// About 0.7071, so the squares of the two coefficients in a pair add up to 1, like the single
// coefficient 1 of the other tables.
const long double s = std::sqrt(2.0L) * 0.5L;

VqLComplexCoeffSH Table(int sizeL)
{
    VqLComplexCoeffSH table;
    table.SetSizeL(sizeL);
    return table;
}

// For m = l .. 1: the pair c(l, m) = c(l, -m) = s, then c(l, m) = s, c(l, -m) = -s; last m = 0.
void SetReal(VqDocInitialState& states, int l)
{
    states.clear();
    // For l = 1 the order is sum, difference, m = 0.
    for (int m = l; m >= 1; --m) {
        VqLComplexCoeffSH sum = Table(l + 1);
        sum.At(l, m) = s;
        sum.At(l, -m) = s;
        states.push_back(sum);
        VqLComplexCoeffSH difference = Table(l + 1);
        difference.At(l, m) = s;
        difference.At(l, -m) = -s;
        states.push_back(difference);
    }
    VqLComplexCoeffSH zero = Table(l + 1);
    zero.At(l, 0) = 1;
    states.push_back(zero);
}

// One table per m = -l .. l with c(l, m) = 1.
void SetDefiniteM(VqDocInitialState& states, int l)
{
    states.clear();
    for (int m = -l; m <= l; ++m) {
        VqLComplexCoeffSH table = Table(l + 1);
        table.At(l, m) = 1;
        states.push_back(table);
    }
}

}  // namespace

void SetInitialStateS(VqDocInitialState& states)
{
    states.clear();
    VqLComplexCoeffSH table = Table(1);
    table.At(0, 0) = 1;
    states.push_back(table);
}

void SetInitialStatePReal(VqDocInitialState& states) { SetReal(states, 1); }
void SetInitialStateDReal(VqDocInitialState& states) { SetReal(states, 2); }
void SetInitialStateFReal(VqDocInitialState& states) { SetReal(states, 3); }
void SetInitialStatePM(VqDocInitialState& states) { SetDefiniteM(states, 1); }
void SetInitialStateDM(VqDocInitialState& states) { SetDefiniteM(states, 2); }
void SetInitialStateFM(VqDocInitialState& states) { SetDefiniteM(states, 3); }
