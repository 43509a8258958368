/*
 * Turns a float matrix into 16-bit samples and writes them through libtiff. The samples are
 * computed in memory first, then a temporary name is reserved, filled, flushed, closed and finally
 * renamed to the target. A guard object owns the handle and the temporary file, so an exception at
 * any of the later steps closes the one and removes the other. Failures reach the caller as
 * std::logic_error.
 */
#include "files/tagport/Vq_libtiff.h"

#include "vq_lib/vq_lib_matrix.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kCannotWrite = "Error: File cannot write: ";

// Reserves a fresh name beside the target (same folder, so the final rename stays on one file
// system). O_EXCL makes sure no existing file is taken over. The name does not grow with the
// target's own, so a target name at the length limit can still be written.
std::string ReserveTemporaryName(const std::string& fileName)
{
    // Shared by all calls, so successive saves in one process try different names.
    static unsigned counter = 0;
    const size_t sep = fileName.find_last_of('/');
    const std::string folder = sep == std::string::npos ? std::string() : fileName.substr(0, sep + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For the target /data/a.tif in process 42 the first name is /data/.vq_tiff.42.0.tmp. A
        // target without a slash gives an empty folder, and the name is then relative to the
        // current directory.
        std::string name = folder + ".vq_tiff." + std::to_string(static_cast<long>(getpid())) + "." +
                           std::to_string(counter++) + ".tmp";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        // Only the name is needed: the empty file stays behind as the reservation, and TIFFOpen
        // later opens it again by name.
        if (fd >= 0) {
            close(fd);
            return name;
        }
        // Only a name already taken is worth another try; an error such as a missing folder would
        // meet the next name too.
        if (errno != EEXIST)
            break;
    }
    // An empty result tells the caller that no name could be reserved.
    return std::string();
}

// Closes the TIFF handle and removes the temporary file unless the write was committed.
class TemporaryTiff {
public:
    // Takes charge of a file that already exists, so it is removed even when Open fails.
    explicit TemporaryTiff(std::string name) : name_(std::move(name)) {}
    ~TemporaryTiff()
    {
        // The handle is closed before the file is removed, and a null handle means Open failed or
        // Close has already run.
        if (tif_)
            TIFFClose(tif_);
        if (!committed_)
            std::remove(name_.c_str());
    }
    TemporaryTiff(const TemporaryTiff&) = delete;
    TemporaryTiff& operator=(const TemporaryTiff&) = delete;

    bool Open()
    {
        tif_ = TIFFOpen(name_.c_str(), "w");
        return tif_ != nullptr;
    }
    TIFF* Handle() const { return tif_; }
    void Close()
    {
        TIFFClose(tif_);
        // Reset so that the destructor does not close the handle a second time.
        tif_ = nullptr;
    }
    bool CommitAs(const std::string& target)
    {
        if (std::rename(name_.c_str(), target.c_str()) != 0)
            return false;
        // Set only after the rename succeeded; from then on the temporary name no longer exists
        // and the destructor has nothing to remove.
        committed_ = true;
        return true;
    }

private:
    std::string name_;
    TIFF* tif_ = nullptr;
    bool committed_ = false;
};

} // namespace

void LibTiffInterface::ScaleToWord(uint16_t* buffer, const VqFloatMatrix& image, float min,
                                   float max)
{
    const float range = max - min;
    // A zero range would divide by zero below. A min above max passes and inverts the greys: with
    // min 10 and max 0, data 10 becomes 0 and data 0 becomes 65535.
    if (range == 0.0f || std::isnan(range))
        throw std::logic_error("LibTiffInterface::Bad parameter. min and max is same");
    const float factor = 65535.0f / range;

    const int32_t width = image.GetColSize();
    for (int32_t r = image.GetRowBegin(); r <= image.GetRowEnd(); ++r) {
        // Rows are counted from the matrix's own first index, which need not be 0; the 64-bit
        // product keeps the offset from overflowing on large images.
        uint16_t* line = buffer + static_cast<int64_t>(r - image.GetRowBegin()) * width;
        for (int32_t c = image.GetColBegin(); c <= image.GetColEnd(); ++c) {
            // Subtracting in double keeps small differences between large values and cannot
            // overflow the float range.
            const double scaled = (static_cast<double>(image.At(c, r)) - static_cast<double>(min)) *
                                  static_cast<double>(factor);
            float v = static_cast<float>(scaled);
            // Written as a negation so that NaN, which fails every comparison, also becomes 0.
            // Clamping must come before the cast, because converting an out-of-range float to
            // uint16_t is undefined.
            if (!(v >= 0.0f))
                v = 0.0f;
            else if (v > 65535.0f)
                v = 65535.0f;
            // The cast drops the fraction: with min -1 and max 3 the factor is 16383.75, so data 1
            // scales to 32767.5 and is stored as 32767.
            line[c - image.GetColBegin()] = static_cast<uint16_t>(v);
        }
    }
}

void LibTiffInterface::WriteGray16(const std::string& fileName, const VqFloatMatrix& image,
                                   float min, float max)
{
    const int32_t width = image.GetColSize();
    const int32_t height = image.GetRowSize();
    if (width <= 0 || height <= 0)
        throw std::logic_error("LibTiffInterface::Bad parameter. image is empty");

    // Converting first refuses a flat image before any file exists.
    std::vector<uint16_t> samples(static_cast<size_t>(width) * static_cast<size_t>(height));
    ScaleToWord(samples.data(), image, min, max);

    const std::string temporary = ReserveTemporaryName(fileName);
    if (temporary.empty())
        throw std::logic_error(kCannotWrite + fileName);
    // From here on every throw removes the temporary file through this object.
    TemporaryTiff file(temporary);
    if (!file.Open())
        throw std::logic_error(kCannotWrite + fileName);

    TIFF* tif = file.Handle();
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(height);
    // The first failing call makes ok false, and the short-circuit then skips all later libtiff
    // calls.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) == 1;
    // All rows go into a single strip, which is why one write of strip 0 below covers the whole
    // image.
    ok = ok && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0) == 1;
    ok = ok && TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1;
    const tmsize_t bytes = static_cast<tmsize_t>(samples.size() * sizeof(uint16_t));
    // A byte count other than the full size, including libtiff's -1 on error, counts as failure.
    ok = ok && TIFFWriteEncodedStrip(tif, 0, samples.data(), bytes) == bytes;
    // The directory is written by the flush; TIFFClose itself reports nothing.
    ok = ok && TIFFFlush(tif) == 1;
    if (!ok)
        throw std::logic_error(kCannotWrite + fileName);
    // The handle is closed before the rename, so the target name only ever receives a finished
    // file.
    file.Close();
    if (!file.CommitAs(fileName))
        throw std::logic_error(kCannotWrite + fileName);
}
