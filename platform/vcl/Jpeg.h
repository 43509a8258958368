// JPEG image encoded and decoded with libjpeg. Assign a bitmap, set CompressionQuality (1..100,
// default 90) and SaveToFile; LoadFromFile decodes baseline and progressive files.
#pragma once

#include "platform/vcl/Graphics.h"

class TJPEGImage : public TGraphic {
public:
    TJPEGImage() = default;
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    QImage ToQImage() const override { return image_; }
    void Assign(const TGraphic* source);
    void AssignTo(TBitmap* target) const;
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int q) { quality_ = q < 1 ? 1 : (q > 100 ? 100 : q); }
    bool Grayscale() const { return grayscale_; }
    void SetGrayscale(bool g) { grayscale_ = g; }
    bool ProgressiveEncoding() const { return progressive_; }
    void SetProgressiveEncoding(bool p) { progressive_ = p; }
    void SaveToFile(const String& fileName) const override;   // throws Exception on failure
    void LoadFromFile(const String& fileName) override;       // throws Exception on failure

private:
    QImage image_;
    int quality_ = 90;
    bool grayscale_ = false, progressive_ = false;
};
