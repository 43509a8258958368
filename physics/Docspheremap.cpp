/*
 * Converts between unit directions on the sphere and pixel positions for five projections, and
 * builds maps that hold a direction and a solid angle for each pixel. AngleToPixel goes from
 * direction to pixel and reports whether the result lies in the image; AngleToPixelInRange does
 * the same for a free rectangle of the plane. PixelToDirection is the inverse and also yields the
 * pixel's solid angle w. The VqSphereMap factories choose the image size, then Resize allocates
 * and Build fills the tables through PixelToDirection. Angles are handed over in degrees and
 * turned into radians for the trigonometry; pixel centres lie at whole coordinates, from 0 to n -
 * 1.
 */
#include "physics/Docspheremap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "physics/vq_clebsch_gordan.h"
#include "vq_lib/vq_lib_string.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279503L;
constexpr long double kDegree = kPi / 180.0L;

// Polar angle of a unit vector; a z a rounding step beyond +-1 still gives 0 or pi.
long double PolarAngle(long double z) { return std::acos(std::clamp(z, -1.0L, 1.0L)); }

// A coordinate a few rounding steps beyond [0, last] is taken as the border itself, so that the
// border pixels' own directions stay in the image; the image is not made wider.
bool OnAxis(long double& v, long double last) {
    // Rounding error grows with the coordinate, so the tolerance scales with last; the floor of 1
    // keeps it above zero for an image one pixel wide.
    const long double tolerance = 8.0L * std::numeric_limits<long double>::epsilon() *
                                  std::max(last, 1.0L);
    if (v < 0.0L) {
        if (!(v >= -tolerance)) return false;
        v = 0.0L;
    } else if (v > last) {
        if (!(v <= last + tolerance)) return false;
        v = last;
    }
    // A NaN fails both comparisons above and arrives here unchanged, so it has to be rejected
    // explicitly.
    return !std::isnan(v);
}

// Both axes are tested before the results are combined, so py is snapped to its border even when
// px is already outside.
bool InImage(long double& px, long double& py, int32_t nx, int32_t ny) {
    const bool inX = OnAxis(px, nx - 1);
    const bool inY = OnAxis(py, ny - 1);
    return inX && inY;
}

// Borders count as inside, but unlike InImage there is no rounding tolerance and the coordinates
// are left as they are. A NaN fails the comparisons and is outside.
bool InRectangle(long double px, long double py, long double x0, long double x1, long double y0,
                 long double y1) {
    return px >= x0 && px <= x1 && py >= y0 && py <= y1;
}

// Centre and half width of a target rectangle. hw is taken from the x range alone and scales both
// axes, so circles stay circles.
struct Rectangle {
    long double cx, cy, hw;
};

// Image sizes of the factories: trunc of a count that must be a finite number in range (a step
// of 0 would give an infinite count).
int32_t PixelCount(long double count) {
    // The test is written as a negation so that a NaN count is refused as well. The range check
    // must precede the cast, because converting an out-of-range floating value to an integer is
    // undefined.
    if (!(count > -2147483648.0L && count < 2147483648.0L))
        throw std::logic_error("Illegal step value");
    return static_cast<int32_t>(count);
}

// Solid angle of the part of the hemisphere z = sqrt(1 - x^2 - y^2) over the rectangle
// [0, x] x [0, y] of the unit disc (odd in x and in y): the integral of 1 / sqrt(1 - x^2 - y^2)
// over the rectangle's part inside the disc; for a corner beyond the rim (r = 0) that is
// pi/2 (x + y - 1).
long double OrthographicCornerIntegral(long double x, long double y) {
    // Nothing of the disc lies beyond +-1, so clamping changes no area and keeps the rim formula
    // valid for pixels that stick out.
    x = std::clamp(x, -1.0L, 1.0L);
    y = std::clamp(y, -1.0L, 1.0L);
    // Height of the hemisphere above the corner. For a corner outside the disc the root's argument
    // is negative, and max turns it into 0 instead of a NaN.
    const long double r = std::sqrt(std::max(0.0L, 1.0L - x * x - y * y));
    return x * std::atan2(y, r) + y * std::atan2(x, r) - std::atan2(x * y, r);
}

// Solid angle seen through [x0, x1] x [y0, y1] of the orthographic image plane (only the part
// inside the unit disc counts).
long double OrthographicSolidAngle(long double x0, long double x1, long double y0, long double y1) {
    // Adds and subtracts four corner integrals, as with a summed-area table. Check with the whole
    // disc, [-1, 1] x [-1, 1]: the corners give pi/2, -pi/2, -pi/2 and pi/2, which combine to 2
    // pi, the hemisphere.
    return OrthographicCornerIntegral(x1, y1) - OrthographicCornerIntegral(x0, y1) -
           OrthographicCornerIntegral(x1, y0) + OrthographicCornerIntegral(x0, y0);
}

Rectangle Centre(long double x0, long double x1, long double y0, long double y1) {
    const long double cx = (x0 + x1) / 2.0L;
    return {cx, (y0 + y1) / 2.0L, cx - x0};
}

}  // namespace

// Equal to 2 tan(theta / 2): the sum reduces to 2 s / (1 + c). It gives 0 at the pole and 2 at 90
// degrees, and grows without bound towards 180 degrees.
long double StereographicRadius(long double theta) {
    const long double s = std::sin(theta);
    const long double c = std::cos(theta);
    return s + (1.0L - c) * s / (c + 1.0L);
}

VqConvertMapping::~VqConvertMapping() = default;

// Default for a mapping without a rectangle version: the direction is refused and px and py are
// left untouched.
bool VqConvertMapping::AngleToPixelInRange(long double&, long double&, long double, long double,
                                           long double, long double, long double, long double,
                                           long double) const {
    return false;
}

// ---------------------------------------------------------------------------------------------
// Azimuthal equidistant: radius proportional to theta, 90 degrees at the image edge.

bool VqConvertAzimuthalEquidistantMap::IsValidSize(int32_t width, int32_t height) const {
    return width == height;
}

bool VqConvertAzimuthalEquidistantMap::AngleToPixel(long double& px, long double& py, int32_t nx,
                                                    int32_t ny, long double x, long double y,
                                                    long double z) const {
    const long double theta_deg = PolarAngle(z) / kDegree;
    const long double phi = SafeAtan2(y, x);
    const long double half = (nx - 1) / 2.0L;
    // With nx = 181 this is one pixel per degree: theta = 90 gives r = 90 = half, which is the
    // middle of an image edge.
    const long double r = theta_deg * (nx - 1) / 180.0L;
    px = half + r * std::cos(phi);
    py = half + r * std::sin(phi);
    return InImage(px, py, nx, ny);
}

bool VqConvertAzimuthalEquidistantMap::AngleToPixelInRange(long double& px, long double& py,
                                                           long double x0, long double x1,
                                                           long double y0, long double y1,
                                                           long double x, long double y,
                                                           long double z) const {
    const Rectangle c = Centre(x0, x1, y0, y1);
    const long double theta_deg = PolarAngle(z) / kDegree;
    const long double phi = SafeAtan2(y, x);
    // Same scaling as in AngleToPixel, with the rectangle's half width standing for 90 degrees.
    const long double r = theta_deg * c.hw / 90.0L;
    px = c.cx + r * std::cos(phi);
    py = c.cy + r * std::sin(phi);
    return InRectangle(px, py, x0, x1, y0, y1);
}

// Inverse of AngleToPixel. The weight is sin(theta) dtheta dphi with dtheta = pi / (2 half) and
// dphi = 1 / rho. At the centre that would be 0 / 0, so its limit (pi / (2 half))^2 is used there;
// for 181 pixels this is one square degree in steradians.
bool VqConvertAzimuthalEquidistantMap::PixelToDirection(long double& x, long double& y,
                                                        long double& z, long double& w,
                                                        long double p, long double q,
                                                        int32_t nCols, int32_t) const {
    const long double half = (nCols - 1) / 2.0L;
    const long double u = p - half;
    const long double v = q - half;
    const long double rho = std::sqrt(u * u + v * v);
    long double theta = rho / ((nCols - 1) / 180.0L);
    // The image's corners lie farther out than its edges and have no direction in this map. The
    // outputs are not written in that case, so the caller must go by the return value.
    if (theta > 90.0L) return false;
    theta *= kDegree;
    const long double phi = SafeAtan2(v, u);
    x = std::sin(theta) * std::cos(phi);
    y = std::sin(theta) * std::sin(phi);
    z = std::cos(theta);
    // solid angle of the pixel
    w = rho == 0.0L ? kPi * kPi / (4.0L * half * half) : kPi * std::sin(theta) / (2.0L * rho * half);
    return true;
}

std::string VqConvertAzimuthalEquidistantMap::Name() const { return "AzimuthalEquidistant"; }

long double VqConvertAzimuthalEquidistantMap::MaxAngle() const { return 90.0L; }

// ---------------------------------------------------------------------------------------------
// Equidistant cylindrical: columns = azimuth over the full circle, rows = polar angle 0 to 180.

bool VqConvertEquidistantCylindricalMap::IsValidSize(int32_t, int32_t) const { return true; }

bool VqConvertEquidistantCylindricalMap::AngleToPixel(long double& px, long double& py,
                                                      int32_t nx, int32_t ny, long double x,
                                                      long double y, long double z) const {
    const long double theta = PolarAngle(z);
    long double phi = SafeAtan2(y, x);
    // atan2 angles run from -pi to pi, while columns count from 0 around the full circle.
    if (phi < 0.0L) phi += 2.0L * kPi;
    px = phi / (2.0L * kPi) * nx;
    // Rows include both poles: with ny = 181, theta = 0 is row 0, 90 degrees row 90 and 180
    // degrees row 180.
    py = theta / kPi * (ny - 1);
    // Column 0 also covers the half pixel before the seam. With nx = 360 an azimuth of 359.7
    // degrees gives 359.7, which becomes -0.3 and so rounds to column 0.
    if (px > nx - 0.5L) px -= nx;
    const bool inY = OnAxis(py, ny - 1);
    return px >= -0.5L && px <= nx - 0.5L && inY;
}

bool VqConvertEquidistantCylindricalMap::PixelToDirection(long double& x, long double& y,
                                                          long double& z, long double& w,
                                                          long double p, long double q,
                                                          int32_t nCols, int32_t nRows) const {
    // Divided by nCols and not nCols - 1, because the column after the last one is column 0 again.
    const long double phi = 2.0L * kPi * p / nCols;
    const long double theta = kPi * q / (nRows - 1);
    x = std::sin(theta) * std::cos(phi);
    y = std::sin(theta) * std::sin(phi);
    z = std::cos(theta);
    // Inner rows get sin(theta) times the row step pi / (nRows - 1) and the column step 2 pi /
    // nCols. The first and last rows reach just half a step from the pole, where sin(theta) is 0,
    // so the small cap of area pi (pi / (2 (nRows - 1)))^2 is shared out among the columns. The
    // casts keep the products out of 32-bit integer arithmetic.
    if (q - 0.5L >= 0.0L && q + 0.5L <= nRows - 1)
        w = 2.0L * kPi * kPi * std::sin(theta) / (static_cast<long double>(nRows - 1) * nCols);
    else  // polar caps
        w = kPi * kPi * kPi /
            (4.0L * static_cast<long double>(nRows - 1) * (nRows - 1) * nCols);
    return true;
}

std::string VqConvertEquidistantCylindricalMap::Name() const { return "EquidistantCylindrical"; }

long double VqConvertEquidistantCylindricalMap::MaxAngle() const { return 180.0L; }

// ---------------------------------------------------------------------------------------------
// Stereographic: radius S(theta) / S(cone) of the half image, centred like the other maps at
// (n - 1) / 2, so that the cone angle falls on all four edges.

VqConvertStereographicMap::VqConvertStereographicMap(long double coneAngle_deg)
    : coneAngle(coneAngle_deg) {}

bool VqConvertStereographicMap::IsValidSize(int32_t width, int32_t height) const {
    return width == height;
}

bool VqConvertStereographicMap::AngleToPixel(long double& px, long double& py, int32_t nx,
                                             int32_t ny, long double x, long double y,
                                             long double z) const {
    // Relative radius: 0 on the axis and 1 at the cone angle. With a cone of 90 degrees, a
    // direction at 60 degrees gives 1.1547 / 2 = 0.577 of the half image.
    const long double rho = StereographicRadius(PolarAngle(z)) /
                            StereographicRadius(coneAngle * kDegree);
    const long double phi = SafeAtan2(y, x);
    const long double half = (nx - 1) / 2.0L;
    px = half + half * rho * std::cos(phi);
    py = half + half * rho * std::sin(phi);
    return InImage(px, py, nx, ny);
}

bool VqConvertStereographicMap::AngleToPixelInRange(long double& px, long double& py,
                                                    long double x0, long double x1,
                                                    long double y0, long double y1, long double x,
                                                    long double y, long double z) const {
    const Rectangle c = Centre(x0, x1, y0, y1);
    // The ratio does not depend on the image size, so only centre and half width differ from
    // AngleToPixel.
    const long double rho = StereographicRadius(PolarAngle(z)) /
                            StereographicRadius(coneAngle * kDegree);
    const long double phi = SafeAtan2(y, x);
    px = c.cx + c.hw * rho * std::cos(phi);
    py = c.cy + c.hw * rho * std::sin(phi);
    return InRectangle(px, py, x0, x1, y0, y1);
}

bool VqConvertStereographicMap::PixelToDirection(long double& x, long double& y, long double& z,
                                                 long double& w, long double p, long double q,
                                                 int32_t nCols, int32_t) const {
    const long double half = (nCols - 1) / 2.0L;
    const long double c = coneAngle * kDegree;
    // The same value as StereographicRadius(c), written in its reduced form; the two must agree
    // for this method to invert AngleToPixel.
    const long double R = 2.0L * std::sin(c) / (std::cos(c) + 1.0L);
    const long double u = (p - half) / half * R;
    const long double v = (q - half) / half * R;
    const long double s2 = u * u + v * v;
    // Solves s = 2 tan(theta / 2) for theta. With a cone of 90 degrees R is 2, so an edge middle
    // has s2 = 4 and acos(0) = 90 degrees; a corner has s2 = 8 and gets about 109.5 degrees,
    // beyond the cone but still a valid direction.
    const long double theta = std::acos((4.0L - s2) / (4.0L + s2));
    const long double phi = SafeAtan2(v, u);
    x = std::sin(theta) * std::cos(phi);
    y = std::sin(theta) * std::sin(phi);
    z = std::cos(theta);
    // Solid angle of the pixel: the plane's area element R / half squared, mapped to the sphere.
    const long double side = R / half;
    // The factor is the projection's area scale: 1 at the centre, and 16 / 64 = 1/4 where s2 = 4.
    w = 16.0L / ((s2 + 4.0L) * (s2 + 4.0L)) * side * side;
    return true;
}

std::string VqConvertStereographicMap::Name() const { return "Stereographic"; }

long double VqConvertStereographicMap::MaxAngle() const { return coneAngle; }

// ---------------------------------------------------------------------------------------------
// Orthographic: x and y taken directly, front hemisphere only.

bool VqConvertOrthographicMap::IsValidSize(int32_t width, int32_t height) const {
    return width == height;
}

bool VqConvertOrthographicMap::AngleToPixel(long double& px, long double& py, int32_t nx,
                                            int32_t ny, long double x, long double y,
                                            long double z) const {
    // Front and back directions with the same x and y would share a pixel, so the back ones are
    // refused, before px and py are written.
    if (z < 0.0L) return false;
    const long double half = (nx - 1) / 2.0L;
    px = half + x * half;
    py = half + y * half;
    return InImage(px, py, nx, ny);
}

bool VqConvertOrthographicMap::AngleToPixelInRange(long double& px, long double& py,
                                                   long double x0, long double x1, long double y0,
                                                   long double y1, long double x, long double y,
                                                   long double z) const {
    const Rectangle c = Centre(x0, x1, y0, y1);
    // Computed before the test on z, so px and py are set even for a refused back direction; the
    // return value alone tells whether they count.
    px = c.cx + x * c.hw;
    py = c.cy + y * c.hw;
    if (z < 0.0L) return false;
    return InRectangle(px, py, x0, x1, y0, y1);
}

bool VqConvertOrthographicMap::PixelToDirection(long double& x, long double& y, long double& z,
                                                long double& w, long double p, long double q,
                                                int32_t nCols, int32_t) const {
    const long double half = (nCols - 1) / 2.0L;
    x = (p - half) / half;
    y = (q - half) / half;
    const long double t = 1.0L - x * x - y * y;
    // The rim itself (t = 0) is excluded too. With n = 101 the pixel (100, 50) has x = 1 and y =
    // 0, so it gets no direction.
    if (t > 0.0L) {
        z = std::sqrt(t);
        // Half a pixel in units of the disc radius. The area is integrated exactly because 1 / z
        // varies strongly near the rim, where a pixel may also lie partly outside the disc.
        const long double side = 0.5L / half;
        w = OrthographicSolidAngle(x - side, x + side, y - side, y + side);
        return true;
    }
    // A pixel off the disc gets a zero vector and zero weight, so it adds nothing to a weighted
    // sum.
    x = y = z = w = 0.0L;
    return false;
}

std::string VqConvertOrthographicMap::Name() const { return "Orthographic"; }

long double VqConvertOrthographicMap::MaxAngle() const { return 90.0L; }

// ---------------------------------------------------------------------------------------------
// Gnomonic: the flat screen; the cone angle is the half opening seen at the image edge.

VqConvertGnomonicMap::VqConvertGnomonicMap(long double coneAngle_deg) : coneAngle(coneAngle_deg) {}

bool VqConvertGnomonicMap::IsValidSize(int32_t width, int32_t height) const {
    return width == height;
}

bool VqConvertGnomonicMap::AngleToPixel(long double& px, long double& py, int32_t nx, int32_t ny,
                                        long double x, long double y, long double z) const {
    // The flat screen lies in front: at z = 0 the ray runs parallel to it, and behind that the
    // tangent turns negative and would mirror the point onto the image.
    if (z <= 0.0L) return false;
    // Screen radius at the cone angle, which is placed on the edge. With a cone of 45 degrees T is
    // 1, so theta = 45 lands exactly half an image from the centre.
    const long double T = std::tan(coneAngle * kDegree);
    const long double tanTheta = std::tan(PolarAngle(z));
    const long double phi = SafeAtan2(y, x);
    const long double half = (nx - 1) / 2.0L;
    px = half + half * tanTheta * std::cos(phi) / T;
    py = half + half * tanTheta * std::sin(phi) / T;
    return InImage(px, py, nx, ny);
}

bool VqConvertGnomonicMap::AngleToPixelInRange(long double& px, long double& py, long double x0,
                                               long double x1, long double y0, long double y1,
                                               long double x, long double y,
                                               long double z) const {
    const Rectangle c = Centre(x0, x1, y0, y1);
    const long double T = std::tan(coneAngle * kDegree);
    const long double tanTheta = std::tan(PolarAngle(z));
    const long double phi = SafeAtan2(y, x);
    px = c.cx + c.hw * tanTheta * std::cos(phi) / T;
    py = c.cy + c.hw * tanTheta * std::sin(phi) / T;
    // Tested after the projection here, so px and py are overwritten even when the direction is
    // refused.
    if (z <= 0.0L) return false;
    return InRectangle(px, py, x0, x1, y0, y1);
}

bool VqConvertGnomonicMap::PixelToDirection(long double& x, long double& y, long double& z,
                                            long double& w, long double p, long double q,
                                            int32_t nCols, int32_t) const {
    const long double half = (nCols - 1) / 2.0L;
    // Distance from the eye to the screen in pixels, chosen so that an edge middle is seen at the
    // cone angle. With n = 101 and 45 degrees, half and D are both 50.
    const long double D = half / std::tan(coneAngle * kDegree);
    LDoubleMatrix v(3);
    v.SetX(p - half);
    v.SetY(q - half);
    v.SetZ(D);
    // Length of the ray to the pixel; dividing by it gives a unit vector. In the example above the
    // centre has L = 50 and w = 1 / 2500, while an edge middle has L = 70.7 and w = 0.00014, about
    // a third of that.
    const long double L = VectorNorm3(v);
    x = v.X() / L;
    y = v.Y() / L;
    z = v.Z() / L;
    // Solid angle of the unit pixel at distance L, tilted by D / L against the ray.
    w = D / (L * L * L);
    return true;
}

std::string VqConvertGnomonicMap::Name() const { return "Gnomonic"; }

long double VqConvertGnomonicMap::MaxAngle() const { return coneAngle; }

// The angle is read anew in each conversion, so a change affects later calls at once, but a map
// already built keeps its stored directions.
void VqConvertGnomonicMap::SetMaxAngle(long double angle_deg) { coneAngle = angle_deg; }

// ---------------------------------------------------------------------------------------------
// VqSphereMap

VqSphereMap::VqSphereMap() = default;

// Discards the old contents: layers are created anew and cleared, and a negative layer count gives
// none.
void VqSphereMap::Resize(int32_t nLayers, int32_t nCols, int32_t nRows) {
    layers.assign(nLayers > 0 ? nLayers : 0, LDoubleMatrix());
    for (LDoubleMatrix& layer : layers) {
        layer.SetSize(nCols, nRows);
        layer.Clear();
    }
    for (LDoubleMatrix* m : {&dirX, &dirY, &dirZ, &weight}) m->SetSize(nCols, nRows);
    dirX.Clear();
    dirY.Clear();
    dirZ.Clear();
    // Until Build runs, pixels count equally and have no direction.
    weight.Fill(1.0L);
}

// Writes directions and weights but neither sizes the tables nor touches the layers, so Resize
// must have run with the same nCols and nRows.
void VqSphereMap::Build(const VqConvertMapping& projection, int32_t nCols, int32_t nRows) {
    for (int32_t p = 0; p < nCols; ++p)
        for (int32_t q = 0; q < nRows; ++q) {
            long double x = 0.0L, y = 0.0L, z = 0.0L, w = 0.0L;
            if (projection.PixelToDirection(x, y, z, w, static_cast<long double>(p),
                                            static_cast<long double>(q), nCols, nRows)) {
                dirX.At(p, q) = x;
                dirY.At(p, q) = y;
                dirZ.At(p, q) = z;
                weight.At(p, q) = w;
            } else {
                // Written out explicitly because a refusing mapping need not set its outputs. Zero
                // weight marks the pixel as lying outside the projection.
                dirX.At(p, q) = 0.0L;
                dirY.At(p, q) = 0.0L;
                dirZ.At(p, q) = 0.0L;
                weight.At(p, q) = 0.0L;
            }
        }
}

namespace {

// Shared end of the factories. Resize has to precede Build, which writes into the tables it
// allocates and replaces its default weights.
VqSphereMap MakeMap(const VqConvertMapping& projection, int32_t nLayers, int32_t nCols,
                    int32_t nRows) {
    VqSphereMap map;
    map.Resize(nLayers, nCols, nRows);
    map.Build(projection, nCols, nRows);
    map.SetName(projection.Name());
    return map;
}

}  // namespace

VqSphereMap VqSphereMap::MakeAzimuthalEquidistant(int32_t nLayers, long double step_deg) {
    // The + 1 counts both end pixels: a step of 1 degree gives 181. A step that does not divide
    // 180 is stretched to fit: 7 degrees gives trunc(26.7) = 26 pixels, which are then 180 / 25 =
    // 7.2 degrees apart.
    const int32_t n = PixelCount(180.0L / step_deg + 1.0L);
    return MakeMap(VqConvertAzimuthalEquidistantMap(), nLayers, n, n);
}

VqSphereMap VqSphereMap::MakeEquidistantCylindrical(int32_t nLayers, long double step_deg) {
    // Columns have no + 1, since 360 degrees is column 0 again, while rows need one for the second
    // pole: a step of 1 degree gives 360 x 181.
    const int32_t nCols = PixelCount(360.0L / step_deg);
    const int32_t nRows = PixelCount(180.0L / step_deg + 1.0L);
    return MakeMap(VqConvertEquidistantCylindricalMap(), nLayers, nCols, nRows);
}

// n must be at least 2, because the conversion divides by the half width (n - 1) / 2.
VqSphereMap VqSphereMap::MakeStereographic(int32_t nLayers, long double coneAngle_deg, int32_t n) {
    return MakeMap(VqConvertStereographicMap(coneAngle_deg), nLayers, n, n);
}

VqSphereMap VqSphereMap::MakeOrthographic(int32_t nLayers, int32_t n) {
    return MakeMap(VqConvertOrthographicMap(), nLayers, n, n);
}

// The cone must stay below 90 degrees, where the tangent that sets the screen distance has its
// pole.
VqSphereMap VqSphereMap::MakeGnomonic(int32_t nLayers, long double coneAngle_deg, int32_t n) {
    return MakeMap(VqConvertGnomonicMap(coneAngle_deg), nLayers, n, n);
}
