// The figure model: every setting that shapes a publication figure, the facts of the host
// window it is made from, the values derived at each render and the atom-overlay data. Only the
// settings are stored in the parameter file (root "pix_table", extension ".xml_pt").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "physics/vq_atom_cluster.h"
#include "pixtable/Atomattribute.h"
#include "pixtable/Fontset.h"
#include "pixtable/Mnmark.h"
#include "vq_lib/vq_lib_matrix.h"

class TBitmap;
class VqBarnXml;
class VqConvertMapping;
class VqPrintoutImage;
class VqRotCAtoZX;

class VqMatrixNumeral {
public:
    VqMatrixNumeral();

    // Reads or writes every setting by the document's mode; a key missing from the file leaves
    // its member as it is. False, with nothing changed, when `root` cannot be entered.
    bool ExchangeParameters(VqBarnXml& xml, const std::string& root);

    // The whole figure on the surface: layout, a fresh canvas, the image, the overlays of the
    // mode, then the reduced outputs. An empty image throws "Image is empty" before anything is
    // allocated.
    void Render(VqPrintoutImage& surface);
    // ImageHeight_mm from the host bitmap's aspect, then Height_mm and Width_mm.
    void ComputeLayout();
    void DrawImage(VqPrintoutImage& surface);
    void DrawFrame(VqPrintoutImage& surface);
    void DrawMarks(VqPrintoutImage& surface);
    void DrawTicksAndNumerals(VqPrintoutImage& surface);
    void DrawAxisTitles(VqPrintoutImage& surface);

    // One name and visibility per cluster; every cluster visible again.
    void RebuildStructureList();
    // One entry per site key "Cluster i:name" with the defaults of a load.
    void RebuildAtomAttributes();
    void DrawAtoms(VqPrintoutImage& surface);
    void DrawAtomsPlain(VqPrintoutImage& surface);
    void DrawAtomPlain(VqPrintoutImage& surface, const VqAtomPosition& site, const VqAtomAttribute& attribute,
                       const VqRotCAtoZX& rotation);
    void DrawAtomsSphere(VqPrintoutImage& surface);
    void DrawAtomSphere(VqPrintoutImage& surface, const VqAtomPosition& site, const VqAtomAttribute& attribute);

    // Sphere mode: grid, atoms, marks, rim, then the angle scale of NumeralType_.
    void DrawSphereMode(VqPrintoutImage& surface);
    void DrawSphereGrid(VqPrintoutImage& surface);
    void DrawSphereRim(VqPrintoutImage& surface);
    void DrawSphereScaleA(VqPrintoutImage& surface);
    void DrawSphereScaleB(VqPrintoutImage& surface);

    TBitmap* ImageBitmap = nullptr;  // the host's display bitmap, borrowed
    long double Width_mm = 0;
    long double Height_mm = 0;
    long double ImageHeight_mm = 0;
    long double XMainStep = 0, XSubStep = 0, YMainStep = 0, YSubStep = 0;
    VqListMNMark Marks;
    VqDocCluster Clusters;
    std::vector<std::string> StructureNames;
    std::vector<bool> StructureVisible;
    std::map<std::string, VqAtomAttribute> AtomAttributes;
    LDoubleMatrix PlaneNormal;
    LDoubleMatrix PlaneXAxis;
    long double PlaneDistance_m = 0;
    int32_t Mode = 0;          // 0 plain figure, 1 sphere
    int32_t MapType = 0;       // 0 azimuthal equidistant, 1 stereographic, 2 gnomonic, 3 orthographic
    int32_t NumeralType_ = 0;  // sphere-mode scales: 0 type A, 1 type B
    int32_t ImageColumns = 0;
    int32_t ImageRows = 0;
    long double ImageWidth_mm = 70;
    long double BottomMargin_mm = 15;
    long double LeftMargin_mm = 15;
    long double TopMargin_mm = 2;
    long double RightMargin_mm_ = 2;
    long double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    long double MainTickLength = 3;
    long double SubTickLength = 2;
    long double XNumeralDistance = 1;
    long double YNumeralDistance = 1;
    long double XTitleDistance_mm = 5;
    long double YTitleDistance_mm = 10;
    std::string XUnit, XName, YUnit, YName;
    int32_t PenColor = 0x808080;  // TColor, grey
    long double PenWidth_mm = 0.5L;
    VqFontSet NumeralFont;
    VqFontSet AxisTitleFont;
    long double SmMaxAngle_deg = 60;
    long double SmTickMinorStep = 15;
    long double SmTickMajorStep = 30;
    bool GridEnabled = true;
    int32_t GridColor = 0x008000;  // TColor, green
    long double GridPenWidth_ = 0.1L;

private:
    struct SphereGeometry;
    SphereGeometry SphereLayout(const VqConvertMapping* map) const;
    // draw(site, attribute) for every drawn site of every visible cluster, in list order.
    template <class F>
    void ForEachVisibleAtom(F&& draw) const;
};

// False, with nothing changed, for a file of another root. A file whose numbers do not parse, are
// not finite or lie outside their ranges (the message names the key and its bounds) throws
// std::logic_error and changes nothing either.
bool LoadParameters(VqMatrixNumeral& model, const std::string& fileName);
bool SaveParameters(VqMatrixNumeral& model, const std::string& fileName);
// Image width and margins for the current display mode and numeral type.
void SetDefaultLayout(VqMatrixNumeral& model);
// SetDefaultLayout when the display mode or the numeral type is no longer the one the layout was
// made for (`mode`, `numeralType`); true when it reset the layout.
bool SetDefaultLayoutOnChange(VqMatrixNumeral& model, int32_t mode, int32_t numeralType);

// Main and sub tick steps of 1, 2 or 5 times a power of ten for the axis a .. b; both 0 for an
// empty range.
void ChooseTickSteps(long double& main, long double& sub, long double a, long double b);
// "%.8Lg" of a tick value; a value below 1e-4 of the axis range lo .. hi prints as 0.
std::string TickNumeralText(long double t, long double lo, long double hi);
// name, or name (unit).
std::string AxisTitleText(const std::string& name, const std::string& unit);
