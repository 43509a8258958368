// The emitter file (".xml_emt"): the emitted-wave list under "emitted_wave_data" / "data" /
// "list_emitter", one "i" per wave.
#pragma once

#include <string>

#include "zorv2/engine/VqFinalState.h"

class VqBarnXml;

// Reads or writes the whole file body by the mode of the file object. Reading returns false
// (list unchanged) when the root element is missing; a file with the root but without "data",
// or with a damaged coefficient block, throws std::logic_error and leaves the list unchanged.
// A successful read replaces the list by freshly read waves.
bool ExchangeEmittedWaveData(VqListFinalState& list, VqBarnXml& xml);
// The list element with one item element per wave; false (list unchanged) when it is missing.
bool ExchangeFinalStateList(VqBarnXml& xml, const std::string& listName,
                            const std::string& itemName, VqListFinalState& list);
// One wave inside the current element; false when the item element is missing.
bool ExchangeFinalState(VqFinalState& wave, VqBarnXml& xml, const std::string& itemName);
