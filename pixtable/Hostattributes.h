// What the figure takes from the host window and writes back to it: the display mode,
// projection, axis ranges, units, names and section plane, all through CurrentHost.
#pragma once

#include <string>

class VqPexaHost;

// The variable keeps its value (the caller's default) when the window lacks the key.
void ReadNumberAttribute(VqPexaHost* host, double* value, const std::string& key);
void ReadStringAttribute(VqPexaHost* host, std::string* value, const std::string& key);
void WriteNumberAttribute(VqPexaHost* host, const double* value, const std::string& key);
void WriteStringAttribute(VqPexaHost* host, const std::string* value, const std::string& key);

// Into the dialog's figure model.
void ReadHostAttributes();
// The axis range, units and names of the figure model, in that order.
void WriteAxisAttributes();
