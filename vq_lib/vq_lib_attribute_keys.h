// Keys of the named attributes of host windows (numbers and texts, index 0 unless a list), the
// plug-ins' shared vocabulary. Keys beginning with two underscores are shared by several
// plug-ins; keys beginning "_spattern_" describe a scattering-pattern matrix image.
#pragma once

// Axes: value of the first and last column (row), unit text and title; list values per column.
inline constexpr const char VqKeyAxisXMin[] = "__Axis.X.Min";
inline constexpr const char VqKeyAxisXMax[] = "__Axis.X.Max";
inline constexpr const char VqKeyAxisYMin[] = "__Axis.Y.Min";
inline constexpr const char VqKeyAxisYMax[] = "__Axis.Y.Max";
inline constexpr const char VqKeyAxisXUnit[] = "__Axis.X.Unit";
inline constexpr const char VqKeyAxisYUnit[] = "__Axis.Y.Unit";
inline constexpr const char VqKeyAxisXName[] = "__Axis.X.Name";
inline constexpr const char VqKeyAxisYName[] = "__Axis.Y.Name";
inline constexpr const char VqKeyAxisXListValue[] = "__Axis.X.ListValue";  // index: column n
inline constexpr const char VqKeyAxisYListValue[] = "__Axis.Y.ListValue";  // index: row n
// The unit a reader assumes when the unit key is missing.
inline constexpr const char VqAxisDefaultUnit[] = "pixel";

// Sphere projection of a hologram image.
inline constexpr const char VqKeySphereProjectionName[] = "__SphereProjection.Name";
inline constexpr const char VqKeySphereProjectionConeAngle[] = "__SphereProjection.ConeAngle";
inline constexpr const char VqKeySphereProjectionMaxAngleDeg[] = "__SphereProjection.MaxAngle_deg";
inline constexpr const char VqProjectionAzimuthalEquidistant[] = "AzimuthalEquidistant";
inline constexpr const char VqProjectionStereographic[] = "Stereographic";
inline constexpr const char VqProjectionGnomonic[] = "Gnomonic";
inline constexpr const char VqProjectionOrthographic[] = "Orthographic";
inline constexpr const char VqProjectionEquidistantCylindrical[] = "EquidistantCylindrical";

// Image plane: normal, direction of the image's x axis, distance in metres.
inline constexpr const char VqKeyPlaneNx[] = "__Plane.Nx";
inline constexpr const char VqKeyPlaneNy[] = "__Plane.Ny";
inline constexpr const char VqKeyPlaneNz[] = "__Plane.Nz";
inline constexpr const char VqKeyPlaneXx[] = "__Plane.Xx";
inline constexpr const char VqKeyPlaneXy[] = "__Plane.Xy";
inline constexpr const char VqKeyPlaneXz[] = "__Plane.Xz";
inline constexpr const char VqKeyPlaneDistanceM[] = "__Plane.Distance_m";

// X-ray fluorescence hologram.
inline constexpr const char VqKeyXfhPhotonEnergyEV[] = "__XFH.PhotonEnergy_eV";
inline constexpr const char VqKeyXfhF1[] = "__XFH.F1";
inline constexpr const char VqKeyXfhF2[] = "__XFH.F2";

// Scattering-pattern matrix image.
inline constexpr const char VqKeySpatternRMin[] = "_spattern_rmin";
inline constexpr const char VqKeySpatternRStep[] = "_spattern_rstep";
inline constexpr const char VqKeySpatternRN[] = "_spattern_rn";
inline constexpr const char VqKeySpatternZN[] = "_spattern_zn";
inline constexpr const char VqKeySpatternEk[] = "_spattern_ek";
inline constexpr const char VqKeySpatternElement[] = "_spattern_element";
inline constexpr const char VqKeySpatternRadialCorrection[] = "_spattern_radial_correction";
