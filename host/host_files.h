// Files of the host. An image file is an XML container file whose root element vq_image holds
// the image in the matrix payload's binary layout, so that saving and opening keeps every float;
// files in the text layouts open too. A series index file is a
// container file with root vq_series and one frame element per frame (its file and value), in
// frame order; the frame files are image files. Failures throw std::logic_error.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

#include <string>
#include <vector>

void SaveHostImageFile(const std::string& path, const VqFloatMatrix& image);
VqFloatMatrix LoadHostImageFile(const std::string& path);

struct HostSeriesEntry {
    std::string file;
    float value = 0;
};

void SaveSeriesIndexFile(const std::string& path, const std::vector<HostSeriesEntry>& frames);
std::vector<HostSeriesEntry> LoadSeriesIndexFile(const std::string& path);
