/*
 * Stores images and series indexes in XML containers through exchange functions that serve both
 * reading and writing, the mode of the file object deciding the direction. Images pass through a
 * long double matrix on the way. What is read back must fit a float before it is narrowed, so a
 * bad number ends in an exception and not in altered data.
 */
#include "host/host_files.h"

#include "vq_lib/vq_lib_xml.h"
#include "vq_lib/vq_lib_xml_matrix.h"

#include <cmath>
#include <stdexcept>

namespace {
const char* const kImageRoot = "vq_image";
const char* const kSeriesRoot = "vq_series";
}

void SaveHostImageFile(const std::string& path, const VqFloatMatrix& image)
{
    // Each float has an exact long double, so widening loses nothing.
    LDoubleMatrix m = ToLDoubleMatrix(image);
    VqBarnFile xml(path, "w");
    // The binary payload keeps every float; the text layout would keep seven digits.
    ExchangeLDoubleMatrix(xml, kImageRoot, m, "b");
}

VqFloatMatrix LoadHostImageFile(const std::string& path)
{
    return GuardReadMemory([&] {
        LDoubleMatrix m;
        {
            // The inner block ends the file object before the values are checked; only the matrix
            // is needed from there on.
            VqBarnFile xml(path, "r", kImageRoot, "This is not image file");
            if (!ExchangeLDoubleMatrix(xml, kImageRoot, m, "t"))
                throw std::logic_error("Image data is not found");
        }
        // Infinities and NaN are image data and stay; a finite value beyond float range would
        // turn into an infinity the file never held.
        for (int i = 0; i < m.GetCount(); ++i) {
            const long double v = m.GetData()[i];
            // So 1e39 is refused, while a stored infinity passes.
            if (std::isfinite(v) && !std::isfinite(static_cast<float>(v)))
                throw std::logic_error("Image data does not fit a float");
        }
        return ToFloatMatrix(m);
    });
}

void SaveSeriesIndexFile(const std::string& path, const std::vector<HostSeriesEntry>& frames)
{
    VqBarnFile xml(path, "w");
    xml.OpenRack(kSeriesRoot);
    // The exchange callback takes entries it may change, so it works on a copy of the caller's
    // list.
    std::vector<HostSeriesEntry> list = frames;
    ExchangeList(xml, "frame", list, [](VqBarnXml& x, HostSeriesEntry& e) {
        x.ExchangeString("file", e.file, e.file);
        long double v = e.value;
        x.ExchangeLongDouble("value", v, v);
    });
    xml.CloseRack(kSeriesRoot);
}

std::vector<HostSeriesEntry> LoadSeriesIndexFile(const std::string& path)
{
    return GuardReadMemory([&] {
        std::vector<HostSeriesEntry> list;
        VqBarnFile xml(path, "r", kSeriesRoot, "This is not series index file");
        if (!xml.OpenRack(kSeriesRoot)) throw std::logic_error("This is not series index file");
        ExchangeList(xml, "frame", list, [](VqBarnXml& x, HostSeriesEntry& e) {
            x.ExchangeString("file", e.file, e.file);
            long double v = e.value;
            x.ExchangeLongDouble("value", v, v);
            // Checked while still a long double; after the cast an oversized value could no longer
            // be told from the real one.
            RequireFloat(v, "value");
            e.value = static_cast<float>(v);
        });
        xml.CloseRack(kSeriesRoot);
        return list;
    });
}
