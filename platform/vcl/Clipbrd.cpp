// Clipboard over QClipboard.
#include "platform/vcl/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// Null until a QGuiApplication exists, because the clipboard belongs to it. Each method below
// tests for that, so without an application reads come back empty and writes do nothing.
QClipboard* Board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}

String TClipboard::AsText() const { return Board() ? Board()->text().toStdString() : String(); }

void TClipboard::SetAsText(const String& text)
{
    if (Board()) Board()->setText(QString::fromStdString(text));
}

void TClipboard::Assign(const TGraphic* graphic)
{
    if (Board() && graphic) Board()->setImage(graphic->ToQImage());
}

bool TClipboard::HasFormat(int format) const
{
    if (!Board()) return false;
    const QMimeData* m = Board()->mimeData();
    if (!m) return false;
    if (format == CF_TEXT) return m->hasText();
    // Both picture formats get the same answer, since QMimeData only tells whether an image is
    // present. A format not tested here counts as absent.
    if (format == CF_BITMAP || format == CF_PICTURE) return m->hasImage();
    return false;
}

void TClipboard::GetBitmap(TBitmap* target) const
{
    if (!target) return;
    target->SetQImage(Board() ? Board()->image() : QImage());
}

void TClipboard::Clear()
{
    if (Board()) Board()->clear();
}
