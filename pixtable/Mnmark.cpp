/*
 * Moves marks to and from the parameter document, one rack per mark inside a list rack. The
 * document's mode sets the direction, so the same calls serve reading and writing.
 */
#include "pixtable/Mnmark.h"

#include "vq_lib/vq_lib_xml.h"

bool VqMNMark::Exchange(VqBarnXml& xml, const std::string& element)
{
    if (!xml.OpenRack(element)) return false;
    // Each member is passed as its own default too, so a missing key keeps its value.
    xml.ExchangeString("Style_", Style_, Style_);
    xml.ExchangeLongDouble("X_", X_, X_);
    xml.ExchangeLongDouble("Y_", Y_, Y_);
    xml.ExchangeLongDouble("R1_", R1_, R1_);
    xml.ExchangeLongDouble("R2_", R2_, R2_);
    xml.ExchangeLongDouble("Angle_deg_", Angle_deg_, Angle_deg_);
    xml.ExchangeLongDouble("PenWidth_mm_", PenWidth_mm_, PenWidth_mm_);
    xml.ExchangeLong("PenColor_", PenColor_, PenColor_);
    xml.CloseRack(element);
    return true;
}

bool ExchangeMarkList(VqBarnXml& xml, const std::string& listElement, const std::string& itemElement,
                      VqListMNMark& marks)
{
    if (!xml.OpenRack(listElement)) return false;
    ExchangeEntriesInSteps(xml, marks, [&](VqBarnXml& x, VqMNMark& mark) {
        return mark.Exchange(x, itemElement);
    });
    xml.CloseRack();
    return true;
}
