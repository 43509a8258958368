#include "vq_lib/vq_lib_xml_matrix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "vq_lib/vq_lib_binary_data_to_text.h"
#include "vq_lib/vq_lib_read_memory.h"

namespace {

// The 80-bit extended value occupies the first 10 bytes of a long double.
constexpr size_t kExtendedBytes = 10;

struct Shape {
    int32_t colSize = 0, colBegin = 0, rowSize = 0, rowBegin = 0;
};

Shape ExchangeShape(VqBarnXml& xml, const LDoubleMatrix& m)
{
    Shape s;
    if (xml.IsWriteMode()) s = {m.GetColSize(), m.GetColBegin(), m.GetRowSize(), m.GetRowBegin()};
    xml.ExchangeLong("ColSize", s.colSize, 0);
    xml.ExchangeLong("ColBegin", s.colBegin, 0);
    xml.ExchangeLong("RowSize", s.rowSize, 0);
    xml.ExchangeLong("RowBegin", s.rowBegin, 0);
    return s;
}

int64_t CountOf(const Shape& s)
{
    return static_cast<int64_t>(s.colSize) * static_cast<int64_t>(s.rowSize);
}

// A read shape before any memory is taken: negative sizes get the matrix's own messages, and
// every index from a begin to its end must be an int (a begin near the limit would overflow).
void CheckShape(const Shape& s)
{
    if (s.colSize < 0 || s.rowSize < 0) LDoubleMatrix().SetSize(s.colSize, s.rowSize);
    const int64_t limit = std::numeric_limits<int32_t>::max();
    if (static_cast<int64_t>(s.colBegin) + s.colSize - 1 > limit ||
        static_cast<int64_t>(s.rowBegin) + s.rowSize - 1 > limit)
        throw std::logic_error("Matrix Parameter Error");
}

void ApplyShape(LDoubleMatrix& m, const Shape& s)
{
    CheckShape(s);
    TakeReadMemory(static_cast<size_t>(CountOf(s)) * sizeof(long double),
                   [&] { m.SetSize(s.colSize, s.rowSize); });
    m.SetColBegin(s.colBegin);
    m.SetRowBegin(s.rowBegin);
}

int64_t CountOf(const LDoubleMatrix& m)
{
    return static_cast<int64_t>(m.GetColSize()) * static_cast<int64_t>(m.GetRowSize());
}

long double ScanValue(const std::string& text)
{
    long double v = 0;
    if (VqScanC(text.c_str(), "%Lg", &v) != 1) v = 0;
    return v;
}

}  // namespace

void WriteLDoubleMatrixText(VqBarnXml& xml, const LDoubleMatrix& m)
{
    ExchangeShape(xml, m);
    std::string text = "\n";
    const long double* data = m.GetData();
    const int64_t cols = m.GetColSize(), rows = m.GetRowSize();
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < cols; ++c) {
            text += VqFormatC("%Le", data[r * cols + c]);
            text += ',';
        }
        text += '\n';
    }
    xml.ExchangeText("elements", text, "");
}

bool ReadLDoubleMatrixText(VqBarnXml& xml, LDoubleMatrix& m)
{
    Shape s = ExchangeShape(xml, m);
    // A refused size throws here and changes nothing.
    CheckShape(s);
    std::string text;
    xml.ExchangeText("elements", text, "");
    // The values are taken first, so that bad data leaves the matrix as it was and a declared
    // size never takes more memory than the values present.
    const int64_t total = CountOf(s);
    std::vector<long double> values;
    size_t i = 0;
    while (i < text.size()) {
        // Line ends, control characters and bytes from 0x80 up stand between values.
        while (i < text.size() && static_cast<signed char>(text[i]) < 32) ++i;
        if (i >= text.size()) break;
        size_t comma = text.find(',', i);
        if (comma == std::string::npos) break;  // a value without ',' is ignored
        if (static_cast<int64_t>(values.size()) >= total) throw std::logic_error("Too manay data");
        values.push_back(ScanValue(text.substr(i, comma - i)));
        i = comma + 1;
    }
    if (static_cast<int64_t>(values.size()) < total) throw std::logic_error("Data is short");
    ApplyShape(m, s);
    std::copy(values.begin(), values.end(), m.GetData());
    return true;
}

bool ReadLDoubleMatrixRows(VqBarnXml& xml, LDoubleMatrix& m)
{
    Shape s = ExchangeShape(xml, m);
    CheckShape(s);
    bool has_elements = xml.OpenRack("elements");
    // Missing rows and values read as zeros, but the matrix may not hold more elements than the
    // rows' text has characters: a few bytes never declare gigabytes.
    const size_t held = has_elements ? xml.GetContentSize() : 0;
    if (CountOf(s) > static_cast<int64_t>(held)) throw std::logic_error("Data is short");
    ApplyShape(m, s);
    const int64_t cols = m.GetColSize(), rows = m.GetRowSize();
    long double* data = m.GetData();
    for (int64_t r = 0; r < rows; ++r) {
        std::string row;
        if (has_elements) xml.ExchangeText("r", row, "");
        size_t pos = 0;
        for (int64_t c = 0; c < cols; ++c) {
            long double v = 0;
            if (pos < row.size()) {
                size_t comma = row.find(',', pos);
                size_t end = comma == std::string::npos ? row.size() : comma;
                v = ScanValue(row.substr(pos, end - pos));
                pos = comma == std::string::npos ? row.size() : comma + 1;
            }
            data[r * cols + c] = v;
        }
    }
    if (has_elements) xml.CloseRack("elements");
    return true;
}

bool ExchangeLDoubleMatrixBinary(VqBarnXml& xml, LDoubleMatrix& m)
{
    VqBinaryDataToText codec;
    Shape s = ExchangeShape(xml, m);
    if (xml.IsWriteMode()) {
        const int64_t n = CountOf(m);
        std::vector<unsigned char> bytes(static_cast<size_t>(n) * kExtendedBytes);
        for (int64_t k = 0; k < n; ++k)
            std::memcpy(&bytes[static_cast<size_t>(k) * kExtendedBytes], &m.GetData()[k],
                        kExtendedBytes);
        std::string text;
        codec.Encode(bytes.data(), bytes.size(), text, true);
        xml.ExchangeText("base64", text, "");
        return true;
    }
    std::string text;
    bool use_base64 = false;
    if (!xml.ExchangeText("binary", text, "")) {
        if (!xml.ExchangeText("base64", text, "")) return false;
        use_base64 = true;
    }
    CheckShape(s);
    // The block is decoded first: its size, not the declared one, bounds what is taken.
    std::vector<unsigned char> bytes;
    uint32_t count = 0;
    codec.Decode(text, bytes, count, use_base64);
    const int64_t needed = CountOf(s);
    // A block of other than the declared elements is damage: a lost size must not silently read
    // as a smaller matrix.
    if (count % kExtendedBytes != 0 || static_cast<int64_t>(count / kExtendedBytes) != needed) {
        m.SetSize(1, 1);
        m.GetData()[0] = 0;
        return false;
    }
    ApplyShape(m, s);
    long double* data = m.GetData();
    for (int64_t k = 0; k < CountOf(m); ++k) {
        long double v = 0;  // the padding bytes of the 16-byte slot stay zero
        std::memcpy(&v, &bytes[static_cast<size_t>(k) * kExtendedBytes], kExtendedBytes);
        data[k] = v;
    }
    return true;
}

bool ExchangeLDoubleMatrix(VqBarnXml& xml, const std::string& name, LDoubleMatrix& m,
                           const std::string& format)
{
    if (format != "t" && format != "b") throw std::logic_error("Undefined write format");
    if (!xml.OpenRack(name)) return false;
    bool result = false;
    if (xml.IsWriteMode()) {
        const char* layout = format == "t" ? "vq_matrix" : "LDoubleMatrixBinary";
        xml.OpenRack(layout);
        if (format == "t") WriteLDoubleMatrixText(xml, m);
        else ExchangeLDoubleMatrixBinary(xml, m);
        xml.CloseRack(layout);
        result = true;
    } else if (xml.OpenRack("vq_matrix")) {
        result = ReadLDoubleMatrixText(xml, m);
        xml.CloseRack("vq_matrix");
    } else if (xml.OpenRack("LDoubleMatrix")) {
        result = ReadLDoubleMatrixRows(xml, m);
        xml.CloseRack("LDoubleMatrix");
    } else if (xml.OpenRack("LDoubleMatrixBinary")) {
        result = ExchangeLDoubleMatrixBinary(xml, m);
        xml.CloseRack("LDoubleMatrixBinary");
    }
    xml.CloseRack(name);
    return result;
}
