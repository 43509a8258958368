// The scattering-data file (".xml_sf"): the scattering part's settings and its list of entries
// under "ZORV_ScatteringData" / "data". Positions are stored in metres, coefficient tables in
// their binary block format. Reading goes into temporaries; the part changes only when the
// whole file has been read.
#pragma once

#include <string>
#include <vector>

#include "zorv2/engine/VqDocScattering.h"

class VqBarnXml;

// False only when reading and the document element is missing (nothing changed). A file without
// "data", or with a damaged coefficient block, throws std::logic_error (nothing changed).
bool ExchangeScatteringData(VqDocScattering& part, VqBarnXml& xml);
// The "data" element; false (nothing changed) when it is missing.
bool ExchangeScatteringDataBody(VqDocScattering& part, VqBarnXml& xml, const std::string& name);
// The list element; false (list unchanged) when it is missing.
bool ExchangeScatteringDataList(VqBarnXml& xml, const std::string& listName,
                                const std::string& itemName, std::vector<VqScatteringData>& list);
bool ExchangeScatteringDataEntry(VqScatteringData& entry, VqBarnXml& xml,
                                 const std::string& itemName);
// One wave set with the entry's atom names; reading replaces both.
bool ExchangeWaveSet(VqScatteringData& entry, VqBarnXml& xml, const std::string& name,
                     VqVectorFreeElectron& set);
