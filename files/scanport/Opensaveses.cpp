/*
 * Loads a SES text file into a local object, then passes its matrix and the limits, units and
 * names of both axes to the host.
 */
#include "files/scanport/Opensaveses.h"

#include "files/scanport/Filesestext.h"
#include "vq_lib/vq_lib_attribute_keys.h"
#include "vq_lib/vq_lib_pexa.h"

// There is nothing to ask before reading; 0 is also what the TIFF writer's Prepare gives when its
// dialog was accepted.
int VqOpenSES::Prepare(VqPexaHost*, int, TWinControl*) { return 0; }

int VqOpenSES::Process(VqPexaHost* host, const char* fileName)
{
    VqFileSesText ses;
    ses.Load(fileName);
    // Dimension 2 runs along the columns (x), dimension 1 along the rows (y).
    host->SetImage(&ses.Data);
    host->SetNumber(VqKeyAxisXMin, 0, ses.Dim2First);
    host->SetNumber(VqKeyAxisXMax, 0, ses.Dim2Last);
    host->SetNumber(VqKeyAxisYMin, 0, ses.Dim1First);
    host->SetNumber(VqKeyAxisYMax, 0, ses.Dim1Last);
    host->SetString(VqKeyAxisXUnit, 0, ses.Dim2Unit.c_str());
    host->SetString(VqKeyAxisXName, 0, ses.Dim2Name.c_str());
    host->SetString(VqKeyAxisYUnit, 0, ses.Dim1Unit.c_str());
    host->SetString(VqKeyAxisYName, 0, ses.Dim1Name.c_str());
    return 1;
}
