// Cluster generator: cuts one atom cluster per emitter out of a rotated copy of a catalogue
// structure, by neighbour shells or by radius, optionally below/above two planes z = const,
// optionally with one impurity atom. Lengths given to it are metres, angles radians.
#pragma once

#include <cstdint>
#include <string>

#include "physics/vq_atom_cluster.h"
#include "physics/vq_crystal_structure.h"

class VqGenCluster {
public:
    void SetStructureName(const std::string& name) { structureName = name; }
    void SetEulerAngles(long double a, long double b, long double c)
    {
        alpha = a;
        beta = b;
        gamma = c;
    }
    void SetEmitterIndex(int32_t site) { emitterSite = site; }
    void SetEmitterSingle() { emitterMode = 0; }
    void SetEmitterEquivalent() { emitterMode = 1; }
    void SetEmitterImpurity() { emitterMode = 2; }
    // N counts the emitter's own shell: shells 1 .. N - 1 are taken.
    void SetSizeNthNeighbour(int32_t N)
    {
        shellLimit = N;
        sizeMode = 0;
    }
    void SetSizeRadius(long double r)
    {
        radius = r;
        sizeMode = 1;
    }
    void SetShapeSphere() { shape = 0; }
    void SetShapeSphericalShell() { shape = 1; }
    void SetImpurityPosition(long double x, long double y, long double z)
    {
        impurityX = x;
        impurityY = y;
        impurityZ = z;
    }
    void SetImpurityAtom(int32_t Z) { impurityAtomicNumber = Z; }
    // The emitter's name gets "E:" in front; its element stays the plain name.
    void SetMarkEmitter(bool on) { markEmitter = on; }
    void SetCutAbove(bool on) { cutAbove = on; }
    void SetCutBelow(bool on) { cutBelow = on; }
    void SetCutAboveDistance(long double s);  // s > 0, removes z > s
    void SetCutBelowDistance(long double t);  // t < 0, removes z < t

    // The names under which the create-cluster form knows the marking and the cuts.
    void SetEmitterSpecialPotential(bool on) { SetMarkEmitter(on); }
    void SetRemoveAbove(bool on) { SetCutAbove(on); }
    void SetRemoveBelow(bool on) { SetCutBelow(on); }
    void SetRemoveAboveZ(long double s) { SetCutAboveDistance(s); }
    void SetRemoveBelowZ(long double t) { SetCutBelowDistance(t); }

    // Replaces `clusters` with the clusters built from the settings and the structure of
    // `catalogue`. "Undefined structure", emitter-site errors and an impurity atomic number
    // without an element leave `clusters` unchanged.
    void Generate(const VqCreateCrystalStructure& catalogue, VqDocCluster& clusters) const;

    const std::string& GetStructureName() const { return structureName; }
    long double GetAlpha() const { return alpha; }
    long double GetBeta() const { return beta; }
    long double GetGamma() const { return gamma; }
    bool GetMarkEmitter() const { return markEmitter; }
    int32_t GetShellLimit() const { return shellLimit; }
    int32_t GetEmitterIndex() const { return emitterSite; }
    int32_t GetEmitterMode() const { return emitterMode; }
    int32_t GetSizeMode() const { return sizeMode; }
    int32_t GetShape() const { return shape; }
    long double GetRadius() const { return radius; }
    int32_t GetImpurityAtom() const { return impurityAtomicNumber; }
    bool GetCutAbove() const { return cutAbove; }
    bool GetCutBelow() const { return cutBelow; }
    long double GetCutAboveDistance() const { return cutAboveDistance; }
    long double GetCutBelowDistance() const { return cutBelowDistance; }

private:
    std::string structureName;
    long double alpha = 0, beta = 0, gamma = 0;
    bool markEmitter = false;
    int32_t shellLimit = 0;
    int32_t emitterSite = 0;
    int32_t emitterMode = 0;  // 0 single, 1 equivalent sites, 2 impurity
    int32_t sizeMode = 0;     // 0 neighbour shells, 1 radius
    int32_t shape = 0;        // 0 sphere, 1 spherical shell
    long double impurityX = 0, impurityY = 0, impurityZ = 0;
    long double radius = 0;
    int32_t impurityAtomicNumber = 0;
    long double cutAboveDistance = 0;
    bool cutAbove = false;
    bool cutBelow = false;
    long double cutBelowDistance = 0;
};
