/*
 * Moves display settings between the host window's named attributes and the shared figure model.
 * ReadHostAttributes lets ReadAttributes fill the model from CurrentHost, then passes the earlier
 * mode and numeral type on so that the layout can follow a change. A projection name selects the
 * spherical mode, except for the cylindrical one, which is shown on plain axes; without a name, a
 * stored X minimum selects plain axes. WriteAxisAttributes sends the axis range, units and names
 * back under the same keys that are read here.
 */
#include "pixtable/Hostattributes.h"

#include "pixtable/Matrixnumeral.h"
#include "pixtable/Pixtable_M.h"
#include "vq_lib/vq_lib_pexa.h"

void ReadNumberAttribute(VqPexaHost* host, double* value, const std::string& key)
{
    // Asking first keeps the caller's default in place when the key is absent.
    if (host->HasNumber(key.c_str())) *value = host->GetNumber(key.c_str(), 0);
}

void ReadStringAttribute(VqPexaHost* host, std::string* value, const std::string& key)
{
    if (host->HasString(key.c_str())) *value = host->GetString(key.c_str(), 0);
}

void WriteNumberAttribute(VqPexaHost* host, const double* value, const std::string& key)
{
    host->SetNumber(key.c_str(), 0, *value);
}

void WriteStringAttribute(VqPexaHost* host, const std::string* value, const std::string& key)
{
    host->SetString(key.c_str(), 0, value->c_str());
}

namespace {

// A value no window holds: the probe tells whether "__Axis.X.Min" exists.
constexpr double kAbsentProbe = -1.1219291e-08;

// An absent, zero or negative angle becomes 90; there is no upper limit here.
void ReadMaxAngle(VqMatrixNumeral& model)
{
    double angle = 90;
    ReadNumberAttribute(CurrentHost, &angle, "__SphereProjection.MaxAngle_deg");
    model.SmMaxAngle_deg = angle > 0 ? angle : 90;
}

// Mode 1 is the spherical projection and Mode 0 the plane with axes. With neither a projection
// name nor an X minimum the model's present mode stands.
void ReadAttributes(VqMatrixNumeral& model, VqPexaHost* host)
{
    const char* nameText = host->GetString("__SphereProjection.Name", 0);
    // A null pointer must not reach the std::string constructor, so it counts as no name.
    const std::string name = nameText ? nameText : "";
    if (!name.empty()) {
        // Set before the name is compared, so an unknown name also gives Mode 1 but leaves MapType
        // and the angle as they were.
        model.Mode = 1;
        if (name == "AzimuthalEquidistant") {
            model.MapType = 0;
            // This projection has a fixed limit; the window's angle is read just for Stereographic
            // and Gnomonic.
            model.SmMaxAngle_deg = 90;
        } else if (name == "Stereographic") {
            model.MapType = 1;
            ReadMaxAngle(model);
        } else if (name == "Gnomonic") {
            model.MapType = 2;
            ReadMaxAngle(model);
        } else if (name == "Orthographic") {
            model.MapType = 3;
            model.SmMaxAngle_deg = 90;
        } else if (name == "EquidistantCylindrical") {
            // The map is a plain rectangle of 360 by 180 degrees, so it overrides the Mode 1 set
            // above. Returning here keeps the pixel defaults and the axis attributes below from
            // replacing these ranges.
            model.Mode = 0;
            model.XMin = 0;
            model.XMax = 360;
            model.YMin = 0;
            model.YMax = 180;
            model.XUnit = "deg.";
            model.XName = "t";
            model.YUnit = "deg.";
            model.YName = "p";
            return;
        }
    } else {
        double probe = kAbsentProbe;
        ReadNumberAttribute(host, &probe, "__Axis.X.Min");
        // The exact comparison works because the probe is left untouched when the key is missing.
        if (probe != kAbsentProbe) model.Mode = 0;
    }
    if (model.Mode != 0) return;

    const VqFloatMatrix* image = host->GetImage();
    // Without an image the maximum stays at -1, below the minimum, unless the window supplies a
    // range.
    double xmin = 0, xmax = -1, ymin = 0, ymax = -1;
    if (image) {
        // Index of the last column: a first column of 0 and 512 columns give 511.
        xmax = image->GetColBegin() + image->GetColSize() - 1;
        ymax = image->GetRowBegin() + image->GetRowSize() - 1;
    }
    std::string xunit = "pixel", xname = "x", yunit = "pixel", yname = "y";
    // Attributes found in the window replace the pixel defaults one by one, so a window may give
    // just some of them.
    ReadNumberAttribute(host, &xmin, "__Axis.X.Min");
    ReadNumberAttribute(host, &xmax, "__Axis.X.Max");
    ReadNumberAttribute(host, &ymin, "__Axis.Y.Min");
    ReadNumberAttribute(host, &ymax, "__Axis.Y.Max");
    ReadStringAttribute(host, &xunit, "__Axis.X.Unit");
    ReadStringAttribute(host, &xname, "__Axis.X.Name");
    ReadStringAttribute(host, &yunit, "__Axis.Y.Unit");
    ReadStringAttribute(host, &yname, "__Axis.Y.Name");
    model.XMin = xmin;
    model.XMax = xmax;
    model.YMin = ymin;
    model.YMax = ymax;
    model.XUnit = xunit;
    model.XName = xname;
    model.YUnit = yunit;
    model.YName = yname;

    // Unlike the axis values, these are taken without asking whether the key exists, so the
    // model's earlier plane is overwritten in any case.
    model.PlaneNormal.X() = host->GetNumber("__Plane.Nx", 0);
    model.PlaneNormal.Y() = host->GetNumber("__Plane.Ny", 0);
    model.PlaneNormal.Z() = host->GetNumber("__Plane.Nz", 0);
    model.PlaneXAxis.X() = host->GetNumber("__Plane.Xx", 0);
    model.PlaneXAxis.Y() = host->GetNumber("__Plane.Xy", 0);
    model.PlaneXAxis.Z() = host->GetNumber("__Plane.Xz", 0);
    model.PlaneDistance_m = host->GetNumber("__Plane.Distance_m", 0);
}

} // namespace

void ReadHostAttributes()
{
    VqMatrixNumeral& model = *GetMatrixNumeral();
    // The layout in hand was made for the mode before the window's; a window that changes the
    // mode gets that mode's default layout, as a change in the dialog does.
    const int32_t mode = model.Mode, numeralType = model.NumeralType_;
    // Must follow the copies above, since it can overwrite Mode.
    ReadAttributes(model, CurrentHost);
    SetDefaultLayoutOnChange(model, mode, numeralType);
}

void WriteAxisAttributes()
{
    const VqMatrixNumeral& model = *GetMatrixNumeral();
    VqPexaHost* host = CurrentHost;
    // WriteNumberAttribute takes a pointer to double, so the limits are converted into an array
    // first.
    const double range[4] = {static_cast<double>(model.XMin), static_cast<double>(model.XMax),
                             static_cast<double>(model.YMin), static_cast<double>(model.YMax)};
    WriteNumberAttribute(host, &range[0], "__Axis.X.Min");
    WriteNumberAttribute(host, &range[1], "__Axis.X.Max");
    WriteNumberAttribute(host, &range[2], "__Axis.Y.Min");
    WriteNumberAttribute(host, &range[3], "__Axis.Y.Max");
    WriteStringAttribute(host, &model.XUnit, "__Axis.X.Unit");
    WriteStringAttribute(host, &model.XName, "__Axis.X.Name");
    WriteStringAttribute(host, &model.YUnit, "__Axis.Y.Unit");
    WriteStringAttribute(host, &model.YName, "__Axis.Y.Name");
}
