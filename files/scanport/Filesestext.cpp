#include "files/scanport/Filesestext.h"

#include "vq_lib/vq_lib_read_memory.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

const char* const kErrorInText = "ERROR IN TEXT";
const char* const kDimension1 = "ERROR IN TEXT: DIMENSION1 IS NOT CORRECT";
const char* const kDimension2 = "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT";

// A line holds at most 65534 characters (the reader's line buffer); a longer one is read as
// several lines. The line end stays part of the line.
constexpr size_t kMaxLine = 65534;

std::vector<std::string> ReadLines(const std::string& fileName)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "r"), &std::fclose);
    if (!file)
        throw std::logic_error("File cannot open");
    std::vector<std::string> lines;
    std::string line;
    int ch;
    while ((ch = std::getc(file.get())) != EOF) {
        line.push_back(static_cast<char>(ch));
        if (ch == '\n' || line.size() == kMaxLine) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    // A folder opens but cannot be read.
    if (std::ferror(file.get()))
        throw std::logic_error("File cannot open");
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

bool Contains(const std::string& line, const char* label)
{
    return line.find(label) != std::string::npos;
}

// The two values of a scale line, which become the window's axis numbers.
void ReadScale(const std::string& line, const char* label, double& first, double& last)
{
    double a = 0, b = 0;
    filesestext::ParseScaleLine(line, a, b);
    RequireFinite(a, label);
    RequireFinite(b, label);
    first = a;
    last = b;
}

} // namespace

namespace filesestext {

namespace {

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    SplitString(pieces, text, separator);
    return pieces;
}

} // namespace

void ParseNameLine(const std::string& line, std::string& name, std::string& unit)
{
    const std::vector<std::string> pieces = Split(line, "=");
    if (pieces.size() != 2)
        throw std::logic_error(kErrorInText);
    const std::vector<std::string> parts = Split(pieces[1], "[");
    if (parts.size() != 2)
        throw std::logic_error(kErrorInText);
    name = Trim(parts[0]);
    unit = Trim(Split(parts[1], "]").front());
}

int32_t ParseSizeLine(const std::string& line)
{
    const std::vector<std::string> pieces = Split(line, "=");
    if (pieces.size() != 2)
        throw std::logic_error(kErrorInText);
    return StringToLong(pieces[1]);
}

void ParseScaleLine(const std::string& line, double& first, double& last)
{
    const std::vector<std::string> pieces = Split(line, "=");
    if (pieces.size() != 2)
        throw std::logic_error(kErrorInText);
    // Split at runs of white space, so blanks around the values (and the line end) are no
    // values of their own.
    std::vector<std::string> values;
    SplitAtWhiteSpace(pieces[1], values);
    first = values.empty() ? 0.0 : StringToDouble(values.front());
    last = values.empty() ? 0.0 : StringToDouble(values.back());
}

std::vector<std::string> SplitAtBlanks(const std::string& text)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start)
            fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

double StringToDouble(const std::string& text)
{
    double v = 0;
    const int n = VqScanC(text.c_str(), "%lg", &v);
    if (n == EOF)
        return 0; // empty or blank text
    if (n != 1)
        throw std::logic_error("This is not double");
    return v;
}

} // namespace filesestext

void VqFileSesText::Load(const std::string& fileName)
{
    const std::vector<std::string> lines = GuardReadMemory([&] { return ReadLines(fileName); });

    // The values are collected first and the matrix is sized at the end, for the rows the file
    // holds: a header's sizes alone never take memory.
    std::vector<float> values;
    bool inData = false;
    int32_t row = 0;
    for (const std::string& raw : lines) {
        if (!inData) {
            if (Contains(raw, "Dimension 1 name"))
                filesestext::ParseNameLine(raw, Dim1Name, Dim1Unit);
            if (Contains(raw, "Dimension 2 name"))
                filesestext::ParseNameLine(raw, Dim2Name, Dim2Unit);
            if (Contains(raw, "Dimension 1 size"))
                Dim1Size = filesestext::ParseSizeLine(raw);
            if (Contains(raw, "Dimension 2 size"))
                Dim2Size = filesestext::ParseSizeLine(raw);
            if (Contains(raw, "Dimension 1 scale"))
                ReadScale(raw, "Dimension 1 scale", Dim1First, Dim1Last);
            if (Contains(raw, "Dimension 2 scale"))
                ReadScale(raw, "Dimension 2 scale", Dim2First, Dim2Last);
            if (Contains(raw, "[Data 1]")) {
                // Negative sizes fail here with the matrix's messages, as the sizing would.
                if (Dim1Size < 0 || Dim2Size < 0)
                    VqFloatMatrix().SetSize(Dim2Size, Dim1Size);
                inData = true;
            }
            continue;
        }
        const std::string line = filesestext::Trim(raw);
        if (line.empty())
            continue;
        const std::vector<std::string> fields = filesestext::SplitAtBlanks(line);
        // The first field is the line's dimension-1 scale value, read past.
        if (static_cast<int64_t>(fields.size()) - 1 != Dim2Size)
            throw std::logic_error(kDimension2);
        if (static_cast<int64_t>(row) > static_cast<int64_t>(Dim1Size) - 1)
            throw std::logic_error(kDimension1);
        GuardReadMemory([&] {
            for (int32_t j = 0; j < Dim2Size; ++j) {
                const double v = filesestext::StringToDouble(fields[static_cast<size_t>(j) + 1]);
                RequireFloat(v, "Data value");
                values.push_back(static_cast<float>(v));
            }
        });
        ++row;
    }
    if (row != Dim1Size)
        throw std::logic_error(kDimension1);
    if (!inData)
        return;
    TakeReadMemory(values.size() * sizeof(float), [&] { Data.SetSize(Dim2Size, Dim1Size); });
    std::copy(values.begin(), values.end(), Data.GetData());
}
