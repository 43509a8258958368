#include "files/tagport/Opensavetiff.h"

#include "files/tagport/MSaveTiff.h"
#include "files/tagport/Vq_libtiff.h"
#include "vq_lib/vq_lib_pexa.h"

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
    }
    LibTiffInterface::WriteGray16(fileName, image, min, max);
    return 1;
}
