// Sphere-to-plane projections and the precomputed per-pixel directions and weights of a
// projected image.  Directions are unit vectors with the projection centre on +z; the first
// matrix index (column, p) carries x and the second (row, q) carries y.  Pixel (p, q) has its
// centre at the whole-number coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vq_lib/vq_lib_matrix.h"

// 2 tan(theta / 2), written as sin + (1 - cos) sin / (cos + 1).
long double StereographicRadius(long double theta);

class VqConvertMapping {
public:
    virtual ~VqConvertMapping();
    virtual bool IsValidSize(int32_t width, int32_t height) const = 0;
    // Pixel position of direction (x, y, z) in an nx x ny image; a position a few rounding steps
    // beyond the border is put on it.
    virtual bool AngleToPixel(long double& px, long double& py, int32_t nx, int32_t ny,
                              long double x, long double y, long double z) const = 0;
    // Position in the rectangle [x0, x1] x [y0, y1]; the base has none (false).
    virtual bool AngleToPixelInRange(long double& px, long double& py, long double x0,
                                     long double x1, long double y0, long double y1,
                                     long double x, long double y, long double z) const;
    // Direction and weight of pixel (p, q) of an nCols x nRows image; false: no direction.
    virtual bool PixelToDirection(long double& x, long double& y, long double& z, long double& w,
                                  long double p, long double q, int32_t nCols,
                                  int32_t nRows) const = 0;
    virtual std::string Name() const = 0;
    // Degrees.
    virtual long double MaxAngle() const = 0;
};

class VqConvertAzimuthalEquidistantMap : public VqConvertMapping {
public:
    bool IsValidSize(int32_t width, int32_t height) const override;
    bool AngleToPixel(long double& px, long double& py, int32_t nx, int32_t ny, long double x,
                      long double y, long double z) const override;
    bool AngleToPixelInRange(long double& px, long double& py, long double x0, long double x1,
                             long double y0, long double y1, long double x, long double y,
                             long double z) const override;
    bool PixelToDirection(long double& x, long double& y, long double& z, long double& w,
                          long double p, long double q, int32_t nCols,
                          int32_t nRows) const override;
    std::string Name() const override;
    long double MaxAngle() const override;
};

class VqConvertEquidistantCylindricalMap : public VqConvertMapping {
public:
    bool IsValidSize(int32_t width, int32_t height) const override;
    bool AngleToPixel(long double& px, long double& py, int32_t nx, int32_t ny, long double x,
                      long double y, long double z) const override;
    bool PixelToDirection(long double& x, long double& y, long double& z, long double& w,
                          long double p, long double q, int32_t nCols,
                          int32_t nRows) const override;
    std::string Name() const override;
    long double MaxAngle() const override;
};

class VqConvertStereographicMap : public VqConvertMapping {
public:
    explicit VqConvertStereographicMap(long double coneAngle_deg = 90.0L);
    bool IsValidSize(int32_t width, int32_t height) const override;
    bool AngleToPixel(long double& px, long double& py, int32_t nx, int32_t ny, long double x,
                      long double y, long double z) const override;
    bool AngleToPixelInRange(long double& px, long double& py, long double x0, long double x1,
                             long double y0, long double y1, long double x, long double y,
                             long double z) const override;
    bool PixelToDirection(long double& x, long double& y, long double& z, long double& w,
                          long double p, long double q, int32_t nCols,
                          int32_t nRows) const override;
    std::string Name() const override;
    long double MaxAngle() const override;
    // Sets the cone angle (degrees).
    void SetMaxAngle(long double angle_deg) { coneAngle = angle_deg; }

private:
    long double coneAngle;
};

class VqConvertOrthographicMap : public VqConvertMapping {
public:
    bool IsValidSize(int32_t width, int32_t height) const override;
    bool AngleToPixel(long double& px, long double& py, int32_t nx, int32_t ny, long double x,
                      long double y, long double z) const override;
    // A direction behind the image plane (z < 0) is not on the map; px and py are still written.
    bool AngleToPixelInRange(long double& px, long double& py, long double x0, long double x1,
                             long double y0, long double y1, long double x, long double y,
                             long double z) const override;
    bool PixelToDirection(long double& x, long double& y, long double& z, long double& w,
                          long double p, long double q, int32_t nCols,
                          int32_t nRows) const override;
    std::string Name() const override;
    long double MaxAngle() const override;
};

class VqConvertGnomonicMap : public VqConvertMapping {
public:
    explicit VqConvertGnomonicMap(long double coneAngle_deg = 60.0L);
    bool IsValidSize(int32_t width, int32_t height) const override;
    // A direction with z <= 0 never reaches the flat screen and is not on the map (in
    // AngleToPixelInRange px and py are still written).
    bool AngleToPixel(long double& px, long double& py, int32_t nx, int32_t ny, long double x,
                      long double y, long double z) const override;
    bool AngleToPixelInRange(long double& px, long double& py, long double x0, long double x1,
                             long double y0, long double y1, long double x, long double y,
                             long double z) const override;
    bool PixelToDirection(long double& x, long double& y, long double& z, long double& w,
                          long double p, long double q, int32_t nCols,
                          int32_t nRows) const override;
    std::string Name() const override;
    long double MaxAngle() const override;
    virtual void SetMaxAngle(long double angle_deg);

private:
    long double coneAngle;
};

class VqSphereMap {
public:
    VqSphereMap();

    // nLayers zeroed images and zeroed directions of nCols x nRows; weights 1.0.
    void Resize(int32_t nLayers, int32_t nCols, int32_t nRows);
    void Build(const VqConvertMapping& projection, int32_t nCols, int32_t nRows);
    void SetName(const std::string& text) { name = text; }
    const std::string& GetName() const { return name; }

    static VqSphereMap MakeAzimuthalEquidistant(int32_t nLayers, long double step_deg);
    static VqSphereMap MakeEquidistantCylindrical(int32_t nLayers, long double step_deg);
    static VqSphereMap MakeStereographic(int32_t nLayers, long double coneAngle_deg, int32_t n);
    static VqSphereMap MakeOrthographic(int32_t nLayers, int32_t n);
    static VqSphereMap MakeGnomonic(int32_t nLayers, long double coneAngle_deg, int32_t n);

    std::string name;
    std::vector<LDoubleMatrix> layers;
    LDoubleMatrix dirX;
    LDoubleMatrix dirY;
    LDoubleMatrix dirZ;
    LDoubleMatrix weight;
};
