// Reading back the 16-bit grey TIFF files that Tagport writes, and a one-row image to write.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <tiffio.h>
#include <vector>

#include "vq_lib/vq_lib_matrix.h"

namespace tifftest {

// TIFFGetField stores through untyped pointers, so each field must have exactly the width libtiff
// uses for its tag. The zero defaults remain where a tag is absent.
struct TiffContent {
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    uint16_t bits = 0, samplesPerPixel = 0, photometric = 0, compression = 0, sampleFormat = 0,
             planar = 0, resolutionUnit = 0;
    float xResolution = 0, yResolution = 0;
    tmsize_t stripBytes = 0;
    std::vector<uint16_t> samples;
};

// A file that cannot be opened is recorded as a failure and gives an empty result, so the caller's
// comparisons still run instead of dereferencing null.
inline TiffContent ReadTiff(const std::string& file)
{
    TiffContent t;
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) {
        ADD_FAILURE() << "cannot read " << file;
        return t;
    }
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.length);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samplesPerPixel);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tif, TIFFTAG_SAMPLEFORMAT, &t.sampleFormat);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.resolutionUnit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xResolution);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.yResolution);
    EXPECT_EQ(TIFFNumberOfStrips(tif), 1u);
    t.stripBytes = TIFFStripSize(tif);
    // The buffer holds 16-bit samples and must match the strip in bytes: 3 x 2 pixels are 6
    // samples, or 12 bytes.
    t.samples.resize(static_cast<size_t>(t.width) * t.length);
    // The call returns the number of bytes read, or -1 on error, so equality proves a complete
    // strip.
    EXPECT_EQ(TIFFReadEncodedStrip(tif, 0, t.samples.data(), t.stripBytes), t.stripBytes);
    TIFFClose(tif);
    return t;
}

// The matrix takes columns first, then rows: n values become n columns in row 0.
inline VqFloatMatrix Row(const std::vector<float>& values)
{
    VqFloatMatrix m(static_cast<int>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i)
        m.At(static_cast<int>(i), 0) = values[i];
    return m;
}

} // namespace tifftest
