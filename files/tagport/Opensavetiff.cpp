#include "files/tagport/Opensavetiff.h"

#include "files/tagport/MSaveTiff.h"
#include "files/tagport/Vq_libtiff.h"
#include "vq_lib/vq_lib_pexa.h"

#include <cmath>
#include <stdexcept>

namespace {

// The least and greatest finite pixel. Scaled between them, an infinite pixel is clamped to 0
// or 65535 as Direct mode clamps it, and a NaN pixel becomes 0.
void FiniteRange(const VqFloatMatrix& image, float& min, float& max)
{
    bool found = false;
    for (int i = 0; i < image.GetCount(); ++i) {
        const float v = image.GetData()[i];
        if (!std::isfinite(v))
            continue;
        if (!found || v < min)
            min = v;
        if (!found || v > max)
            max = v;
        found = true;
    }
    if (!found)
        throw std::logic_error("LibTiffInterface::Bad parameter. image has no finite value");
}

} // namespace

int VqSaveTiff::Prepare(VqPexaHost*, int, TWinControl* owner)
{
    if (!FMSaveTiff) {
        FMSaveTiff = new TFMSaveTiff(owner);
        if (Application)
            Application->ProcessMessages();
    }
    if (!FMSaveTiff->Execute())
        return 1;
    DataMode = FMSaveTiff->RadioGroup1->ItemIndex();
    return 0;
}

int VqSaveTiff::Process(VqPexaHost* host, const char* fileName)
{
    const VqFloatMatrix* selected = host->GetImage();
    const VqFloatMatrix image = selected ? *selected : VqFloatMatrix();
    float min = 0, max = 65535;
    if (DataMode == 1) {
        min = host->GetMinimum();
        max = host->GetMaximum();
        // Extremes that count infinite pixels would scale every finite pixel to 0.
        if (!std::isfinite(min) || !std::isfinite(max))
            FiniteRange(image, min, max);
    }
    LibTiffInterface::WriteGray16(fileName, image, min, max);
    return 1;
}
