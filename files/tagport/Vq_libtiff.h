// Conversion of float images to 16-bit grey samples and writing them as uncompressed TIFF files.
#pragma once

#include <cstdint>
#include <string>

class VqFloatMatrix;

class LibTiffInterface {
public:
    // Fills buffer (width x height samples, row by row, column index fastest) with the image
    // mapped linearly from [min, max] to [0, 65535] and clamped.
    static void ScaleToWord(uint16_t* buffer, const VqFloatMatrix& image, float min, float max);

    // Writes the image as one-strip 16-bit grey TIFF. The file is written beside its target under
    // a temporary name and renamed on success, so a failure leaves any old file untouched.
    static void WriteGray16(const std::string& fileName, const VqFloatMatrix& image, float min,
                            float max);
};
