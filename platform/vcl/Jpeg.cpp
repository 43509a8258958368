// libjpeg encoding and decoding for TJPEGImage; libjpeg errors become exceptions.
#include "platform/vcl/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

// Writes and reads JPEG files through libjpeg's C interface. SaveToFile and LoadFromFile open the
// file and hand it to Encode or Decode. On a libjpeg error, OnError formats the text and jumps
// back into that function, which frees the codec, copies the text to the caller's buffer and
// returns false; the caller then throws. C++ exceptions thus never pass through libjpeg's frames.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return, hence the jump. The cast works only while pub is the
// first member of ErrorManager.
void OnError(j_common_ptr info)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};

} // namespace

void TJPEGImage::Assign(const TGraphic* source)
{
    // A null source empties the image. RGB888 has no alpha channel, so transparency is dropped
    // here.
    image_ = source ? source->ToQImage().convertToFormat(QImage::Format_RGB888) : QImage();
    Changed();
}

void TJPEGImage::AssignTo(TBitmap* target) const
{
    if (target) target->SetQImage(image_);
}

// Encoding runs in a function without C++ objects whose destructors a longjmp would skip.
static bool Encode(std::FILE* f, const QImage& rgb, int quality, bool gray, bool progressive, char* message)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    // The error handler and jump target must be in place before jpeg_create_compress, which can
    // already report errors.
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    if (setjmp(err.jump)) {
        // err dies with this frame, so its text is copied to the caller's buffer, which must hold
        // JMSG_LENGTH_MAX characters.
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so the input fields are set before it and the
    // adjustments follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (gray) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    // The scan script depends on the number of components, so this must come after the switch to
    // grayscale.
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fetched one by one because QImage pads them to 4 bytes: 5 pixels take 15 bytes,
        // but rows lie 16 apart.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void TJPEGImage::SaveToFile(const String& fileName) const
{
    // Checked before fopen, since "wb" would already have cut an existing file to nothing.
    if (image_.isNull()) throw Exception("JPEG image is empty");
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(fileName.c_str(), "wb"));
    if (!f) throw Exception("Cannot create file \"" + fileName + "\"");
    QImage rgb = image_.convertToFormat(QImage::Format_RGB888);
    char message[JMSG_LENGTH_MAX] = {};
    if (!Encode(f.get(), rgb, quality_, grayscale_, progressive_, message)) throw Exception(message);
    // Forces out buffered bytes while a write error can still be thrown.
    if (std::fflush(f.get()) != 0) throw Exception("Cannot write file \"" + fileName + "\"");
}

// The image belongs to the caller, so a jump out of libjpeg skips no destructor of it.
static bool Decode(std::FILE* f, QImage* out, char* message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Must lie between reading the header, which sets a default, and starting, which fixes the
    // format. Grayscale files therefore also arrive as three channels.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *out = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

void TJPEGImage::LoadFromFile(const String& fileName)
{
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(fileName.c_str(), "rb"));
    if (!f) throw Exception("Cannot open file \"" + fileName + "\"");
    // Decoding into a local image leaves image_ as it was when loading fails.
    QImage img;
    char message[JMSG_LENGTH_MAX] = {};
    if (!Decode(f.get(), &img, message)) throw Exception(message);
    image_ = img;
    Changed();
}
