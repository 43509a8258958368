// LDoubleMatrix values inside the XML container: the decimal text layout "vq_matrix" (written
// and read), the older row layout "LDoubleMatrix" (read only) and the exact layout
// "LDoubleMatrixBinary" (the 10-byte extended values of the buffer as encoded text).
#pragma once

#include <string>

#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_xml.h"

// format "t": text layout, "b": exact layout in the base64 alphabet; any other format throws
// "Undefined write format" in both modes. Reading accepts all three layouts. False (matrix
// unchanged) when the element or a layout is missing.
bool ExchangeLDoubleMatrix(VqBarnXml& xml, const std::string& name, LDoubleMatrix& m,
                           const std::string& format);

// The layouts, called inside their element.
void WriteLDoubleMatrixText(VqBarnXml& xml, const LDoubleMatrix& m);
bool ReadLDoubleMatrixText(VqBarnXml& xml, LDoubleMatrix& m);
bool ReadLDoubleMatrixRows(VqBarnXml& xml, LDoubleMatrix& m);
bool ExchangeLDoubleMatrixBinary(VqBarnXml& xml, LDoubleMatrix& m);
