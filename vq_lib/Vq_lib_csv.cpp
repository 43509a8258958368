/*
 * Formats a float matrix as text in memory and writes it with a single fwrite, row by row for CSV
 * and column by column for an Igor wave. The CSV function finishes its text before it opens the
 * file and reports failure as false; the Igor class opens the file first and throws. SetDimension
 * must size the Dim vectors before a setter indexes them, which the VqIgorTextMatrix constructor
 * does.
 */
#include "vq_lib/Vq_lib_csv.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "vq_lib/vq_lib_string.h"

bool WriteMatrixCsv(const char* fileName, VqFloatMatrix* m, bool header, bool trailingSeparator,
                    std::string separator)
{
    if (fileName == nullptr || m == nullptr) return false;
    std::string text;
    try {
        if (header) {
            text += LongToString(m->GetColSize()) + separator + LongToString(m->GetRowSize());
            if (trailingSeparator) text += separator;
            text += '\n';
        }
        for (int r = m->GetRowBegin(); r <= m->GetRowEnd(); ++r) {
            for (int c = m->GetColBegin(); c <= m->GetColEnd(); ++c) {
                // The separator goes before each value but the first, so a line ends without one
                // unless trailingSeparator asks for it.
                if (c != m->GetColBegin()) text += separator;
                text += VqFormatC("%.8lg", static_cast<double>(m->At(c, r)));
            }
            if (trailingSeparator) text += separator;
            text += '\n';
        }
    } catch (const std::exception&) {
        // The file is not open yet, so a formatting failure leaves an existing file of this name
        // untouched.
        return false;
    }
    FILE* f = std::fopen(fileName, "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a failed write; its result counts because
    // buffered data may only reach the disk here.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool VqCsv::Write(const char* fileName, VqFloatMatrix* m)
{
    return WriteMatrixCsv(fileName, m, Header, TrailingSeparator, Separator);
}

void VqIgorTextCustom::SetDimension(int n)
{
    if (n < 1 || n > 3) throw std::logic_error("DIMENSION ERROR");
    static const char* const letters[] = {"x", "y", "z"};
    DimCount = n;
    DimOffsets.assign(static_cast<size_t>(n), 0.0L);
    DimDeltas.assign(static_cast<size_t>(n), 1.0L);
    DimUnits.assign(letters, letters + n);
}

std::string VqIgorTextCustom::GetScaleText()
{
    static const char* const letters[] = {"x", "y", "z"};
    std::string s = "X ";
    for (int i = 0; i < DimCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        // SetScale/P takes a start and a step, so the offset comes before the delta.
        s += std::string("SetScale/P ") + letters[i] + " " + LongDoubleToString(DimOffsets[k]) +
             "," + LongDoubleToString(DimDeltas[k]) + ",\"" + DimUnits[k] + "\", " + WaveName +
             "; ";
    }
    s += "SetScale d 0,0,\"" + DataUnit + "\", " + WaveName + "\r";
    return s;
}

std::string VqIgorTextCustom::GetNoteText(int i)
{
    return "X Note " + WaveName + ", \"" + Notes.at(static_cast<size_t>(i)) + "\"\r";
}

// Setting one value turns on the whole scale line; the values not set go out with the defaults
// from SetDimension.
void VqIgorTextMatrix::SetXOffset(double v) { DimOffsets[0] = v, Scaling = true; }
void VqIgorTextMatrix::SetYOffset(double v) { DimOffsets[1] = v, Scaling = true; }
void VqIgorTextMatrix::SetXDelta(double v) { DimDeltas[0] = v, Scaling = true; }
void VqIgorTextMatrix::SetYDelta(double v) { DimDeltas[1] = v, Scaling = true; }
void VqIgorTextMatrix::SetXUnit(std::string unit) { DimUnits[0] = std::move(unit), Scaling = true; }
void VqIgorTextMatrix::SetYUnit(std::string unit) { DimUnits[1] = std::move(unit), Scaling = true; }

void VqIgorTextMatrix::WriteIgorTextFile(std::string fileName, VqFloatMatrix* m)
{
    FILE* f = std::fopen(fileName.c_str(), "wb");
    if (f == nullptr) throw std::logic_error(std::strerror(errno));
    WriteWave(f, m);
}

// A matrix of 3 columns and 2 rows gives N=(3,2) and three lines of two values, so the wave's x
// runs along the matrix columns.
void VqIgorTextMatrix::WriteWave(FILE* file, VqFloatMatrix* m)
{
    std::string s = "IGOR\rWAVES/D/N=(";
    s += LongToString(m->GetColSize());
    s += ',';
    s += LongToString(m->GetRowSize());
    s += ")\t";
    s += WaveName;
    s += "\rBEGIN\r";
    for (int c = m->GetColBegin(); c <= m->GetColEnd(); ++c) {
        for (int r = m->GetRowBegin(); r <= m->GetRowEnd(); ++r) {
            s += '\t';
            s += VqFormatC("%.8g", static_cast<double>(m->At(c, r)));
        }
        s += "\r";
    }
    s += "END\r";
    if (Scaling) s += GetScaleText();
    for (size_t i = 0; i < Notes.size(); ++i) s += GetNoteText(static_cast<int>(i));
    bool ok = std::fwrite(s.data(), 1, s.size(), file) == s.size();
    ok = std::fclose(file) == 0 && ok;
    // errno may still be 0 after a short write, and EIO then supplies a meaningful text.
    if (!ok) throw std::logic_error(std::strerror(errno ? errno : EIO));
}
