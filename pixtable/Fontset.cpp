/*
 * Holds a font's settings and exchanges them with one named XML element.
 */
#include "pixtable/Fontset.h"

#include "vq_lib/vq_lib_xml.h"

VqFontSet::VqFontSet()
    : Name("Times New Roman"), Color(0), Size_pt(10), IsItalic(false), IsBold(false), IsUnerline(false)
{
}

bool VqFontSet::Exchange(VqBarnXml& xml, const std::string& element)
{
    // On false the settings are untouched and there is no rack to close.
    if (!xml.OpenRack(element)) return false;
    xml.ExchangeString("Name", Name, Name);
    xml.ExchangeLong("Color", Color, Color);
    xml.ExchangeDouble("Size_pt", Size_pt, Size_pt);
    xml.ExchangeBool("IsItalic", IsItalic, IsItalic);
    xml.ExchangeBool("IsBold", IsBold, IsBold);
    xml.ExchangeBool("IsUnerline", IsUnerline, IsUnerline);
    // Balances OpenRack, so that the caller continues at the level it came from.
    xml.CloseRack(element);
    return true;
}
