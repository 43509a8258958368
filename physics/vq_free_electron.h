// Free-electron waves of one kinetic energy: a plane wave, or partial waves about an origin with
// coefficients of the outgoing (h+) and incoming (h-) spherical Hankel functions; sets of such
// waves whose amplitudes add up; and the wave-function interface that the spherical expansion
// samples.  Lengths in metres, energies in eV, wave numbers in 1/m, angles in radians.
//
// The evaluations throw bare strings ("Kinetic energy is not deined", "Kinetic Energy is not
// defined", "index error"), not std::logic_error.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "physics/vq_coeff_sh.h"
#include "vq_lib/vq_lib_matrix.h"

class VqFreeElectron {
public:
    using Complex = std::complex<long double>;

    VqFreeElectron();

    void SetKineticEnergy(long double E);
    long double GetKineticEnergy() const { return Ek; }
    long double GetWaveNumber() const { return K; }
    // Direction v (any length), amplitude A; needs K, so the energy is set first.
    void SetPlaneWave(const LDoubleMatrix& v, const Complex& A);

    // About the wave's own origin.
    Complex ValueSpherical(long double r, long double theta, long double phi) const;
    Complex Value(long double x, long double y, long double z) const;
    // In the cluster frame.
    Complex ValueAtPoint(long double x, long double y, long double z) const;
    Complex ValueAtSphericalPoint(long double R, long double theta, long double phi) const;
    Complex PartialWaveValue(int32_t l, int32_t m, long double r, long double theta,
                             long double phi) const;
    // Factor of e^(ikR)/(kR) of the outgoing part far away in the unit direction u; Y holds the
    // spherical harmonics of u, p = u . Position.
    Complex FarFieldAmplitude(const VqLComplexCoeffSH& Y, const LDoubleMatrix& u, long double k,
                              long double p) const;

    long double Ek;
    long double K;
    bool IsPlaneWave;
    LDoubleMatrix VecK;
    VqLComplexCoeffSH CoeffPlus;
    VqLComplexCoeffSH CoeffMinus;
    LDoubleMatrix Position;
};

// amplitude * exp(-(sigma k)^2 (1 - p / |Position|)) when sigma > 0 and |Position| > 0.
std::complex<long double> ApplyDebyeWaller(const std::complex<long double>& amplitude,
                                           const VqFreeElectron& wave, long double sigma,
                                           long double k, long double p);
// The same with |Position| = distance given.
std::complex<long double> ApplyDebyeWallerAt(const std::complex<long double>& amplitude,
                                             long double distance, long double sigma,
                                             long double k, long double p);

// A member's position and its distance from the origin, as the far-field sum reads them.
struct VqFarFieldSite {
    long double x, y, z, distance;
};

class VqVectorFreeElectron {
public:
    using Complex = std::complex<long double>;

    VqVectorFreeElectron();

    void SetKineticEnergy(long double E);
    long double GetKineticEnergy() const { return Ek; }
    // K of the first member; an empty set throws std::out_of_range.
    long double GetWaveNumber() const;
    // lambda < 0 throws std::logic_error "ERROR"; SurfaceZ = largest member z (-1e100 if none).
    void SetMeanFreePath(long double lambda);
    long double GetMeanFreePath() const { return MeanFreePath; }
    void SetTemperature(long double T);
    int32_t GetMaxSizeL() const;

    Complex ValueAtPoint(long double x, long double y, long double z) const;
    Complex ValueAtSphericalPoint(long double R, long double theta, long double phi) const;
    // lcount <= 0: the largest member Size_l.
    Complex FarFieldAmplitude(long double theta, long double phi, int32_t lcount) const;
    // The same with the sites of the members taken once (FarFieldSites) for many directions;
    // sites of another size throw std::logic_error.
    Complex FarFieldAmplitude(long double theta, long double phi, int32_t lcount,
                              const std::vector<VqFarFieldSite>& sites) const;
    void FarFieldSites(std::vector<VqFarFieldSite>& sites) const;
    // out = the other members seen from member i (members on the same site left out).
    void GetOthersRelativeTo(VqVectorFreeElectron& out, int32_t i);

    long double Ek;
    long double MeanFreePath;
    int32_t MeanFreePathType;
    long double Temperature;
    long double VibrationAmplitude;
    long double SurfaceZ;
    std::vector<VqFreeElectron> waves;
};

class VqWaveFunction {
public:
    virtual ~VqWaveFunction() = default;
    virtual std::complex<long double> ValueAtSphericalPoint(long double R, long double theta,
                                                            long double phi) = 0;
    virtual long double GetWaveNumber() = 0;
    virtual long double GetKineticEnergy() = 0;
    // True when ValueAtSphericalPoint may be called from several threads at once.
    virtual bool ConcurrentValues() const { return false; }
};

// Borrows a wave set; the set outlives every use of the adapter.
class VqWaveVectorFreeElectron : public VqWaveFunction {
public:
    VqWaveVectorFreeElectron() : set(nullptr) {}
    void SetVectorFreeElectron(VqVectorFreeElectron* s) { set = s; }

    std::complex<long double> ValueAtSphericalPoint(long double R, long double theta,
                                                    long double phi) override;
    long double GetWaveNumber() override;
    long double GetKineticEnergy() override;
    // The set is only read, and its scratch tables are per thread.
    bool ConcurrentValues() const override { return true; }

private:
    VqVectorFreeElectron* set;
};

// Throws std::logic_error "MAKING" (options that are not available).
[[noreturn]] void NotImplementedMaking();

// What the readers accept, so that the engine's arithmetic stays finite and keeps its accuracy:
// k r up to a few 1e9 in the Hankel and plane-wave phases (k of 1e6 eV is 512 / angstrom,
// positions within 1e6 angstrom); sampling radii x / k inside the same 1e6 angstrom down to
// 1e-3 eV; emitted coefficients and intensity ratios within 1e10, so that ratio |c|^2 / k^2
// summed over the atoms and partial waves of a large cluster stays far inside the floats of the
// host's images (and the doubles of the scattering-data file). Each throws std::logic_error:
// field + " must lie between " + the bounds + the unit, or field + " is not a finite number".
constexpr long double kVqKineticEnergyMin_eV = 1e-3L;
constexpr long double kVqKineticEnergyMax_eV = 1e6L;
constexpr long double kVqCoordinateMax_angstrom = 1e6L;
constexpr long double kVqCoefficientMax = 1e10L;
constexpr long double kVqRatioMax = 1e10L;
void RequireKineticEnergy(long double Ek, const std::string& field);
void RequireCoordinateAngstrom(long double x, const std::string& field);
void RequireCoordinateMetres(long double x, const std::string& field);
// Real and imaginary part of every coefficient.
void RequireCoefficients(const VqLComplexCoeffSH& c, const std::string& field);
void RequireRatio(long double ratio, const std::string& field);
