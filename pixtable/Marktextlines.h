// Marks as text lines for the form's "Marks" page: eight comma-separated fields, style, the six
// numbers ("%.8Lg", read in double precision, a blank field is 0) and the colour as six
// upper-case hexadecimal digits.
#pragma once

#include <string>
#include <vector>

#include "pixtable/Mnmark.h"

void MarkToTextLine(const VqMNMark& mark, std::string& line);
// False, with mark untouched, for a line of fewer than eight fields; a number field that holds no
// number throws "This is not double".
bool TextLineToMark(VqMNMark& mark, const std::string& line);
void MarksToTextLines(const VqListMNMark& marks, std::vector<std::string>& lines);
// The marks of the accepted lines in line order; on an error the marks made so far stay.
void TextLinesToMarks(const std::vector<std::string>& lines, VqListMNMark& marks);
