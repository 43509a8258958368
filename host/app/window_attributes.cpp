/*
 * Collects a window's attributes from the host model as display text. Fixed key tables set the
 * order of the first part; the two axis lists follow, sized by the image; a set of the keys
 * already covered then keeps the final sweep over the stored keys from listing them twice.
 */
#include "host/app/window_attributes.h"

#include "host/host_model.h"
#include "vq_lib/vq_lib_attribute_keys.h"

#include <cstdio>
#include <iterator>
#include <set>
#include <string>

namespace {

const char* const kNumberKeys[] = {
    VqKeyAxisXMin, VqKeyAxisXMax, VqKeyAxisYMin, VqKeyAxisYMax,
    VqKeySphereProjectionConeAngle, VqKeySphereProjectionMaxAngleDeg,
    VqKeyPlaneNx, VqKeyPlaneNy, VqKeyPlaneNz, VqKeyPlaneXx, VqKeyPlaneXy, VqKeyPlaneXz, VqKeyPlaneDistanceM,
    VqKeyXfhPhotonEnergyEV, VqKeyXfhF1, VqKeyXfhF2,
    VqKeySpatternRMin, VqKeySpatternRStep, VqKeySpatternRN, VqKeySpatternZN, VqKeySpatternEk,
    VqKeySpatternRadialCorrection,
};
const char* const kStringKeys[] = {
    VqKeyAxisXUnit, VqKeyAxisYUnit, VqKeyAxisXName, VqKeyAxisYName, VqKeySphereProjectionName, VqKeySpatternElement,
};

std::string NumberText(double v)
{
    char text[64];
    // Ten significant digits at most, without trailing zeros: 0.5 gives "0.5".
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

}  // namespace

std::vector<WindowAttribute> ListWindowAttributes(const HostModel& model, int window)
{
    std::vector<WindowAttribute> list;
    if (!model.IsWindow(window)) return list;
    // Keys of the tables are read at index 0 only.
    for (const char* key : kNumberKeys)
        if (model.HasNumber(window, key)) list.push_back({key, 0, NumberText(model.GetNumber(window, key, 0))});
    for (const char* key : kStringKeys)
        if (model.HasString(window, key)) list.push_back({key, 0, model.GetString(window, key, 0)});
    // Never null, even if the window has closed meanwhile, so the sizes can be read directly.
    const auto image = model.GetImage(window);
    const struct {
        const char* key;
        int count;
    } lists[] = {{VqKeyAxisXListValue, image->GetColSize()}, {VqKeyAxisYListValue, image->GetRowSize()}};
    for (const auto& l : lists) {
        if (!model.HasNumber(window, l.key)) continue;
        // An empty image still shows the first value. Indices never stored read as 0: three
        // columns with two stored values give "0" as the third entry.
        const int count = l.count > 0 ? l.count : 1;
        for (int i = 0; i < count; ++i) list.push_back({l.key, i, NumberText(model.GetNumber(window, l.key, i))});
    }
    // Then every other key the window holds, in key order.
    std::set<std::string> known(std::begin(kNumberKeys), std::end(kNumberKeys));
    known.insert(std::begin(kStringKeys), std::end(kStringKeys));
    for (const auto& l : lists) known.insert(l.key);
    for (const auto& [key, index] : model.ListNumberKeys(window))
        if (!known.count(key)) list.push_back({key, index, NumberText(model.GetNumber(window, key, index))});
    for (const auto& [key, index] : model.ListStringKeys(window))
        if (!known.count(key)) list.push_back({key, index, model.GetString(window, key, index)});
    return list;
}
