// The element cross-term study of the test panel: how well the hologram of one element matches
// that of another at varying atomic distances. For a pair of equal atoms (emitter at the origin,
// scatterer on the z axis at distance d) the one-dimensional scattering pattern over theta is
// computed, damped and blurred like a measured one, a second element's pattern becomes an
// analysis function, and their overlap is measured as a map, a line shape or the position of its
// maximum. Everything runs synchronously and uses the document's parts as scratch space;
// intermediate results are files named from the record's prefix. Distances in metres.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vq_lib/vq_lib_matrix.h"

class VqDocCrossElement {
public:
    static int ScaleCosTheta() { return 0; }
    static int ScaleDegree() { return 1; }

    // One thermal damping factor per x of the angle scale.
    void CalcThermalFactor(const std::vector<long double>& x, std::vector<long double>& factors) const;
    // cos(theta) of every x: x itself on the cos(theta) scale, cos(x degrees) on the degree scale.
    std::vector<long double> ScaleCosines(const std::vector<long double>& x) const;

    std::string Prefix;           // work folder with its separator: every file name begins with it
    long double Ek = 0;           // eV
    int AnalysisType = 2;         // 0 original, 1 ratio, 2 ratio with the forward window
    long double Temperature = 0;  // K; not 0 switches thermal damping on
    long double AngularResolution = 0;  // degrees; not 0 switches the blur on
    int PointCount = 400;         // N intervals of the angle scale
    int AngleScale = 0;           // ScaleCosTheta or ScaleDegree
};

using VqLineShape = std::map<long double, long double>;

// Potential of element Z in a two-atom cluster at distance d, saved to prefix + Z + ".xml_pot".
void CreateElementPotential(VqDocCrossElement& record, int Z, long double d);
// Phase shifts of elements 1 .. N at Ek from their potential files, saved to
// prefix + "PhaseShift" + Ek + ".xml_ph"; sets the record's Ek.
void CalculatePhaseShiftsForAllElements(VqDocCrossElement& record, long double Ek, int N);
// The pattern of a pair of atoms Z at distance d: x, I - I0 and (I - I0) / sqrt(I_S).
void CalculatePairPattern(VqDocCrossElement& record, int Z, long double d,
                          std::vector<long double>& x, std::vector<long double>& normal,
                          std::vector<long double>& ratio);
// The pair pattern, thermally damped and blurred by the record's settings.
void CalculateBlurredSPattern(VqDocCrossElement& record, int Z, long double d,
                              std::vector<long double>& x, std::vector<long double>& pattern);
// The analysis function of the record's analysis type ("ERROR" for an unknown type).
void CalculateSPatternAnalysis(VqDocCrossElement& record, int Z, long double d,
                               std::vector<long double>& x, std::vector<long double>& function);
// (sum a_i b_i / n) * L / angstrom.
long double PatternOverlap(const std::vector<long double>& x, const std::vector<long double>& a,
                           const std::vector<long double>& b, long double L);
// n x n map, n = trunc((dmax - dmin) / dstep + 1.5): element (e, k) = overlap of the blurred
// pattern of Z1 at d_e with the analysis of Z2 at d_k.
void CalculatePositionDependenceMap(VqDocCrossElement& record, int Z1, int Z2, long double dmin,
                                    long double dmax, long double dstep, VqFloatMatrix& map);
// Overlap of the blurred pattern of Z1 at d0 with the analysis of Z2 at each distance d_k from
// start to end (both included), scaled by d_k like the map, so the line is the map's column of
// d0; a distance already in the line keeps its value.
void CalculateAtomicImageLineShape(VqDocCrossElement& record, int Z1, int Z2, long double d0,
                                   long double start, long double end, long double step,
                                   VqLineShape& line);
// Distance of the first largest value; "ERROR" for an empty line or a peak at 0.
long double FindLineShapePeak(const VqLineShape& line);
// Coarse (0.2 A) and fine (0.01 A) line shapes around the peak; distances out in nm.
void CalculatePositionShifts(VqDocCrossElement& record, int Z1, int Z2, long double d,
                             std::vector<long double>& distances, std::vector<long double>& values,
                             long double& peak);
