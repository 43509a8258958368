/*
 * Converts figure marks to lines of eight comma-separated fields and back: style, X, Y, R1, R2,
 * angle, pen width and pen colour in hexadecimal. The list functions apply the single-line ones in
 * order.
 */
#include "pixtable/Marktextlines.h"

#include "vq_lib/vq_lib_string.h"

namespace {

long double ReadNumber(const std::string& field)
{
    return StringToLongDouble(field, VqReadPrecision::Double);
}

}  // namespace

// Fields are not quoted, so Style_ must not contain a comma.
void MarkToTextLine(const VqMNMark& mark, std::string& line)
{
    line = mark.Style_;
    for (long double v : {mark.X_, mark.Y_, mark.R1_, mark.R2_, mark.Angle_deg_, mark.PenWidth_mm_})
        line += "," + LongDoubleToString(v);
    line += "," + LongToHexString(mark.PenColor_, 6);
}

bool TextLineToMark(VqMNMark& mark, const std::string& line)
{
    std::vector<std::string> fields;
    SplitString(fields, line, ",");
    // Fields beyond the eighth are ignored.
    if (fields.size() < 8) return false;
    VqMNMark m;
    m.Style_ = fields[0];
    m.X_ = ReadNumber(fields[1]);
    m.Y_ = ReadNumber(fields[2]);
    m.R1_ = ReadNumber(fields[3]);
    m.R2_ = ReadNumber(fields[4]);
    m.Angle_deg_ = ReadNumber(fields[5]);
    m.PenWidth_mm_ = ReadNumber(fields[6]);
    m.PenColor_ = HexStringToLong(fields[7]);
    // Assigned last, so mark is unchanged when the line is rejected.
    mark = m;
    return true;
}

void MarksToTextLines(const VqListMNMark& marks, std::vector<std::string>& lines)
{
    lines.clear();
    std::string line;
    for (const VqMNMark& mark : marks) {
        MarkToTextLine(mark, line);
        lines.push_back(line);
    }
}

void TextLinesToMarks(const std::vector<std::string>& lines, VqListMNMark& marks)
{
    // Lines with too few fields are skipped, so there may be fewer marks than lines and their
    // indices may differ.
    marks.clear();
    VqMNMark mark;
    for (const std::string& line : lines)
        if (TextLineToMark(mark, line)) marks.push_back(mark);
}
