// The named attributes of a window, for showing: first every key of the plug-ins' shared
// vocabulary that the window holds, with its value as text. List keys ("__Axis.X.ListValue",
// "__Axis.Y.ListValue") give one entry per column (row) of the image. Every other key the window
// holds follows, one entry per stored index.
#pragma once

#include <string>
#include <vector>

class HostModel;

struct WindowAttribute {
    std::string key;
    int index = 0;
    std::string value;
};

std::vector<WindowAttribute> ListWindowAttributes(const HostModel& model, int window);
