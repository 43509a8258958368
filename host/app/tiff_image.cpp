/*
 * Turns one TIFF page into a float matrix. LoadTiffImage opens the file, reads its tags, refuses
 * layouts it does not handle, and only then allocates and reads row by row, with Sample converting
 * each stored number to double. libtiff reports errors through a callback rather than a return
 * text, so the callback leaves its message in a per-thread string that Fail puts into the
 * exception. The handle closes itself on each way out, exceptions included.
 */
#include "host/app/tiff_image.h"

#include <tiffio.h>

#include "vq_lib/vq_lib_read_memory.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// libtiff reports through handlers; the last error text becomes the exception's message.
thread_local std::string tiffError;

void ErrorHandler(const char* module, const char* fmt, va_list ap)
{
    // A message longer than 511 characters is cut; vsnprintf still ends it with a zero.
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    tiffError = module && *module ? std::string(module) + ": " + text : std::string(text);
}

void WarningHandler(const char*, const char*, va_list) {}

template <class T>
double SampleAt(const unsigned char* p, size_t i)
{
    // Copying the bytes avoids reading a char buffer through a pointer to T, which the aliasing
    // rules do not allow.
    T v;
    std::memcpy(&v, p + i * sizeof(T), sizeof(T));
    return static_cast<double>(v);
}

// Value of sample i of a row buffer.
double Sample(const unsigned char* row, size_t i, int bits, int format)
{
    // Relies on the checks in LoadTiffImage: floats arrive with 32 or 64 bits and integers with 8,
    // 16 or 32, so the default case below means 32.
    if (format == SAMPLEFORMAT_IEEEFP) return bits == 64 ? SampleAt<double>(row, i) : SampleAt<float>(row, i);
    const bool sign = format == SAMPLEFORMAT_INT;
    switch (bits) {
    case 8: return sign ? SampleAt<int8_t>(row, i) : SampleAt<uint8_t>(row, i);
    case 16: return sign ? SampleAt<int16_t>(row, i) : SampleAt<uint16_t>(row, i);
    default: return sign ? SampleAt<int32_t>(row, i) : SampleAt<uint32_t>(row, i);
    }
}

[[noreturn]] void Fail(const std::string& path, const std::string& why)
{
    throw std::logic_error(path + ": " + why);
}

}  // namespace

bool IsTiffFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    // A file that cannot be opened or has fewer than four bytes is simply not a TIFF; nothing is
    // thrown.
    if (!in.read(head, 4)) return false;
    return (std::memcmp(head, "II*\0", 4) == 0) || (std::memcmp(head, "MM\0*", 4) == 0);
}

VqFloatMatrix LoadTiffImage(const std::string& path)
{
    // The handlers belong to the whole library, so they are set before the open that may need
    // them. The text is cleared so that an earlier failure is not reported for this file.
    TIFFSetErrorHandler(ErrorHandler);
    TIFFSetWarningHandler(WarningHandler);
    tiffError.clear();
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path.c_str(), "r"));
    if (!tif) Fail(path, tiffError.empty() ? "cannot open the TIFF file" : tiffError);

    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    // Without the tag TIFFGetField leaves this value alone, so such a picture counts as black at
    // zero.
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);

    if (width == 0 || height == 0) Fail(path, "the TIFF picture has no pixels");
    // Refused before any row is read: a header alone never takes gigabytes.
    if (width > INT32_MAX || height > INT32_MAX ||
        static_cast<uint64_t>(width) * height > INT32_MAX)
        Fail(path, "the TIFF picture is too large");
    const bool floating = format == SAMPLEFORMAT_IEEEFP;
    const bool integer = format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_INT;
    if (!((integer && (bits == 8 || bits == 16 || bits == 32)) || (floating && (bits == 32 || bits == 64))))
        Fail(path, "unsupported TIFF samples (" + std::to_string(bits) + " bits, format " + std::to_string(format) + ")");
    // Refuses 0 and 2 samples; with four or more, the ones after the third are ignored below.
    if (samples != 1 && samples < 3) Fail(path, "unsupported TIFF samples per pixel (" + std::to_string(samples) + ")");
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    // One sample must be grey, which keeps palette indices from being read as brightness.
    // White-is-zero pictures pass with their numbers as stored, not inverted.
    if (samples == 1 ? !grey : photometric != PHOTOMETRIC_RGB)
        Fail(path, "unsupported TIFF colour space (photometric " + std::to_string(photometric) + ")");
    if (samples > 1 && planar != PLANARCONFIG_CONTIG) Fail(path, "separate colour planes are not supported");
    if (TIFFIsTiled(tif.get())) Fail(path, "tiled TIFF pictures are not supported");

    const tmsize_t lineSize = TIFFScanlineSize(tif.get());
    // The bit depth is a multiple of 8 by now: 100 pixels of three 16-bit samples need 100 * 3 * 2
    // = 600 bytes. A shorter row would make Sample read past the buffer.
    const size_t needed = static_cast<size_t>(width) * samples * (bits / 8);
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < needed) Fail(path, "inconsistent TIFF row size");
    std::vector<unsigned char> line;
    VqFloatMatrix image;
    TakeReadMemory(static_cast<size_t>(width) * height * sizeof(float), [&] {
        line.resize(static_cast<size_t>(lineSize));
        image.SetSize(static_cast<int>(width), static_cast<int>(height));
    });
    float* data = image.GetData();
    for (uint32_t r = 0; r < height; ++r) {
        // Rows are asked for in ascending order, as libtiff needs for compressed data.
        if (TIFFReadScanline(tif.get(), line.data(), r, 0) < 0)
            Fail(path, tiffError.empty() ? "cannot read row " + std::to_string(r) : tiffError);
        float* out = data + static_cast<size_t>(r) * width;
        for (uint32_t c = 0; c < width; ++c) {
            const size_t first = static_cast<size_t>(c) * samples;
            double v;
            if (samples == 1) {
                v = Sample(line.data(), first, bits, format);
            } else {
                // Summed as doubles, so narrow samples cannot overflow: 10, 20 and 60 give 30.
                v = (Sample(line.data(), first, bits, format) + Sample(line.data(), first + 1, bits, format) +
                     Sample(line.data(), first + 2, bits, format)) / 3.0;
            }
            // Large 32-bit integers lose their last digits here: 16777217 becomes 16777216.
            out[c] = static_cast<float>(v);
        }
    }
    return image;
}
