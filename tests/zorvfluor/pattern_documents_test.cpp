// ZorvFluor's pattern parts: the engine's pattern documents as the document holds them.
#include "zorvfluor/VqDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Pattern documents are sized by a step or an image size, and MakeScreen then builds their layers,
// direction matrices and weights to that size. The tests set a document up, call MakeScreen and
// read the resulting SphereMap, so a setter's effect on the matrices is seen only after that call.
// Several patterns live in one document object, and the last test checks that rebuilding one
// leaves the others alone.
TEST(PatternDocuments, ScreenSizesAndNames)
{
    zorvfluor::VqDoc doc;
    struct Case {
        const char* what;
        // Returns a reference into the document passed in. The lambdas spell out their return type
        // because a deduced one would return a copy, and MakeScreen would then not work on the
        // document's own pattern.
        std::function<VqDocPattern&(zorvfluor::VqDoc&)> build;
        int cols, rows;
        const char* name;
    };
    const Case cases[] = {
        {"azimuthal 1", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             d.GetPatternAzimuthalEquidistant()->SetStep(1.0L);
             return *d.GetPatternAzimuthalEquidistant(); }, 181, 181, "AzimuthalEquidistant"},
        {"azimuthal 0.5", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             // A half-degree step gives 180 / 0.5 + 1 = 361 points each way.
             d.GetPatternAzimuthalEquidistant()->SetStep(0.5L);
             return *d.GetPatternAzimuthalEquidistant(); }, 361, 361, "AzimuthalEquidistant"},
        {"azimuthal 0.7", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             // A step that does not divide 180: 180 / 0.7 is about 257.14, taken as 257 steps, and
             // the added one gives 258.
             d.GetPatternAzimuthalEquidistant()->SetStep(0.7L);
             return *d.GetPatternAzimuthalEquidistant(); }, 258, 258, "AzimuthalEquidistant"},
        // The cylindrical width has no added 1.
        {"cylindrical 1", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             d.GetPatternEquidistantCylindrical()->SetStep(1.0L);
             return *d.GetPatternEquidistantCylindrical(); }, 360, 181, "EquidistantCylindrical"},
        {"cylindrical 2", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             // The width is 360 / 2 = 180, while the height keeps the added one: 180 / 2 + 1 = 91.
             d.GetPatternEquidistantCylindrical()->SetStep(2.0L);
             return *d.GetPatternEquidistantCylindrical(); }, 180, 91, "EquidistantCylindrical"},
        {"orthographic 100", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             d.GetPatternOrthographic()->SetImageSize(100);
             return *d.GetPatternOrthographic(); }, 100, 100, "Orthographic"},
        {"stereographic 80", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             // The largest angle has no part in the matrix size, which stays the image size set
             // next.
             d.GetPatternStereoProjection()->SetMaxAngle(70.0L);
             d.GetPatternStereoProjection()->SetImageSize(80);
             return *d.GetPatternStereoProjection(); }, 80, 80, "Stereographic"},
        {"gnomonic 64", [](zorvfluor::VqDoc& d) -> VqDocPattern& {
             d.GetPatternKelvo()->SetMaxAngle(45.0L);
             d.GetPatternKelvo()->SetImageSize(64);
             return *d.GetPatternKelvo(); }, 64, 64, "Gnomonic"},
    };
    for (const Case& c : cases) {
        VqDocPattern& pattern = c.build(doc);
        // The cases share one document, so the azimuthal pattern goes from 181 to 361 to 258
        // points here; each call has to replace the earlier size.
        pattern.MakeScreen();
        const VqSphereMap& map = pattern.SphereMap;
        EXPECT_EQ(map.GetName(), c.name) << c.what;
        // Stops the test on a wrong layer count, because layer 2 is read by index just below.
        ASSERT_EQ(static_cast<int>(map.layers.size()), pattern.LayerCount) << c.what;
        // Takes pointers, so the matrices are looked at without being copied.
        for (const LDoubleMatrix* m : {&map.layers[0], &map.layers[2], &map.dirX, &map.dirY, &map.dirZ, &map.weight}) {
            EXPECT_EQ(m->GetColSize(), c.cols) << c.what;
            EXPECT_EQ(m->GetRowSize(), c.rows) << c.what;
        }
    }
}

TEST(PatternDocuments, OrthographicCornersHaveNoDirection)
{
    VqDocPattern_Orthographic pattern;
    pattern.SetImageSize(100);
    pattern.MakeScreen();
    const VqSphereMap& map = pattern.SphereMap;
    // The corners of the square lie outside the circle onto which an orthographic view projects
    // the hemisphere. No direction belongs to them, and a zero vector with zero weight says so.
    // The first pair names the type that the bare braces after it take.
    for (auto [c, r] : {std::pair{0, 0}, {99, 0}, {0, 99}, {99, 99}}) {
        EXPECT_EQ(map.dirX.At(c, r), 0.0L);
        EXPECT_EQ(map.dirY.At(c, r), 0.0L);
        EXPECT_EQ(map.dirZ.At(c, r), 0.0L);
        EXPECT_EQ(map.weight.At(c, r), 0.0L);
    }
}

TEST(PatternDocuments, MakeScreenStartsFromZeroAndLeavesTheOtherParts)
{
    zorvfluor::VqDoc doc;
    VqDocPattern_AzimuthalEquidistant& azimuthal = *doc.GetPatternAzimuthalEquidistant();
    azimuthal.SetStep(2.0L);
    azimuthal.MakeScreen();
    // A value that MakeScreen would not produce, so it shows both that the other pattern's rebuild
    // spares this layer and that its own rebuild clears it.
    azimuthal.SphereMap.layers[0].Fill(7.0L);
    azimuthal.Selected = {true, false};

    VqDocPattern_Orthographic& ortho = *doc.GetPatternOrthographic();
    ortho.SetImageSize(20);
    ortho.MakeScreen();
    EXPECT_EQ(azimuthal.SphereMap.layers[0].GetColSize(), 91);
    // The centre of the 91 by 91 layer, which a step of 2 gives.
    EXPECT_EQ(azimuthal.SphereMap.layers[0].At(45, 45), 7.0L);
    EXPECT_EQ(azimuthal.Selected, (std::vector<bool>{true, false}));
    EXPECT_EQ(azimuthal.Step_deg, 2.0L);
    // MakeScreen was not called for this pattern, so it has no layers yet.
    EXPECT_TRUE(doc.GetPatternStereoProjection()->SphereMap.layers.empty());

    azimuthal.MakeScreen();
    // Taken after the rebuild, so it does not depend on the old layers surviving the call.
    const LDoubleMatrix& L0 = azimuthal.SphereMap.layers[0];
    // ASSERT rather than EXPECT, so a layer left at 7 is reported once and not for each of its
    // 8281 cells.
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int r = 0; r < L0.GetRowSize(); ++r) ASSERT_EQ(L0.At(c, r), 0.0L) << c << ", " << r;
    EXPECT_EQ(ortho.SphereMap.layers[0].GetColSize(), 20);
}
