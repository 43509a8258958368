// The process-wide clipboard (QClipboard): text and bitmaps.
#pragma once

#include "platform/vcl/Graphics.h"

constexpr int CF_TEXT = 1, CF_BITMAP = 2, CF_PICTURE = 3;

class TClipboard : public TObject {
public:
    String AsText() const;
    void SetAsText(const String& text);
    void Assign(const TGraphic* graphic);   // puts a picture on the clipboard
    bool HasFormat(int format) const;
    void GetBitmap(TBitmap* target) const;  // the clipboard's picture into target (empty when none)
    void Clear();
};

TClipboard* Clipboard();
