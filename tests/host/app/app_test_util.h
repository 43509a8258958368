// Helpers of the host application tests: a scratch folder, TIFF pictures written with libtiff.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

// The build folder (bin/plugins/ is in it).
inline std::string BinaryDir() { return PEXA_BINARY_DIR; }

inline std::string ScratchDir(const std::string& name)
{
    std::filesystem::path dir = std::filesystem::path(BinaryDir()) / "tests" / "pexa_app" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

// Writes a one-strip-per-row TIFF; samples holds width * height * spp values of type T, row 0 first.
// photometric < 0: grey for one sample, else RGB.
template <class T>
bool WriteTiff(const std::string& path, int width, int height, int spp, int format, const std::vector<T>& samples,
               int photometric = -1)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8 * sizeof(T)));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(spp));
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, static_cast<uint16_t>(format));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (photometric < 0) photometric = spp == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(photometric));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1u);
    std::vector<T> row(static_cast<size_t>(width) * spp);
    bool ok = true;
    for (int r = 0; r < height && ok; ++r) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = samples[static_cast<size_t>(r) * row.size() + i];
        ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(r), 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

}  // namespace apptest
