/*
 * Implements the colour, gradation, pen and brush values that the paper reads when it draws. A
 * colour is one packed word, and its setters clamp their input, so a channel cannot spill into its
 * neighbour. Gradations blend colours through channel fractions, and pen styles are stored as
 * break points of a dash period. Invalid channel numbers throw a string literal, so a handler has
 * to catch const char*.
 */
#include "plot/TSPen.h"

#include <cstdio>

namespace {

uint32_t Clamp255(int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Cuts rather than rounds: 0.5 gives 127.5 and so 127. The limits are tested before the cast,
// because converting an out-of-range value to an integer is undefined.
int32_t FractionToByte(long double f)
{
    const long double v = f * 255.0L;
    if (!(v > 0.0L)) return 0;  // also NaN
    if (v >= 255.0L) return 255;
    return static_cast<int32_t>(v);
}

}  // namespace

void VqCmColor::SetRGB(int32_t red, int32_t green, int32_t blue)
{
    Word = Clamp255(red) | (Clamp255(green) << 8) | (Clamp255(blue) << 16);
}

// The mask keeps the two other channels and clears the one being set: green 255 on 0x0000C8 gives
// 0x00FFC8.
void VqCmColor::SetRed(int32_t v) { Word = (Word & 0xFFFF00u) | Clamp255(v); }
void VqCmColor::SetGreen(int32_t v) { Word = (Word & 0xFF00FFu) | (Clamp255(v) << 8); }
void VqCmColor::SetBlue(int32_t v) { Word = (Word & 0x00FFFFu) | (Clamp255(v) << 16); }

void VqCmColor::SetRedFraction(long double f) { SetRed(FractionToByte(f)); }
void VqCmColor::SetGreenFraction(long double f) { SetGreen(FractionToByte(f)); }
void VqCmColor::SetBlueFraction(long double f) { SetBlue(FractionToByte(f)); }

void VqCmColor::SetFraction(int channel, long double f)
{
    switch (channel) {
    case 0: SetRedFraction(f); break;
    case 1: SetGreenFraction(f); break;
    case 2: SetBlueFraction(f); break;
    default: throw "Illigal index";
    }
}

void VqCmColor::SetFractions(long double red, long double green, long double blue)
{
    SetRedFraction(red);
    SetGreenFraction(green);
    SetBlueFraction(blue);
}

long double VqCmColor::GetFraction(int channel) const
{
    switch (channel) {
    case 0: return GetRedFraction();
    case 1: return GetGreenFraction();
    case 2: return GetBlueFraction();
    default: throw "Illigal index";
    }
}

void VqCmColor::SetHexText(std::string text)
{
    std::string digits;
    // Other characters are dropped, so "#ff8000" and "FF8000" mean the same. A colour name fails
    // the count of six: "red" leaves just E and D and gives black.
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) digits += c;
        else if (c >= 'a' && c <= 'f') digits += static_cast<char>(c - 'a' + 'A');
    }
    if (digits.size() != 6) {
        Word = 0;
        return;
    }
    unsigned long r = 0, g = 0, b = 0;
    std::sscanf(digits.substr(0, 2).c_str(), "%lX", &r);
    std::sscanf(digits.substr(2, 2).c_str(), "%lX", &g);
    std::sscanf(digits.substr(4, 2).c_str(), "%lX", &b);
    SetRGB(static_cast<int32_t>(r), static_cast<int32_t>(g), static_cast<int32_t>(b));
}

std::string VqCmColor::GetHexText() const
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRed(), GetGreen(), GetBlue());
    return text;
}

TIndexColors::TIndexColors()
{
    struct Entry {
        const char* name;
        double r, g, b;
    };
    static const Entry table[] = {
        {"Red", 1, 0, 0},           {"Green", 0, 1, 0},          {"Blue", 0, 0, 1},
        {"Yellow", 1, 1, 0},        {"Magenta", 1, 0, 1},        {"Cyan", 0, 1, 1},
        {"Coral", 1, 0.5, 0},       {"Orangered", 1, 0, 0.5},    {"SandyBrown", 0.96, 0.65, 0.38},
        {"Tan", 0.86, 0.58, 0.44},  {"mVioletRed", 0.86, 0.44, 0.58},
        {"Orange", 0.8, 0.2, 0.2},  {"Gold", 0.8, 0.5, 0.2},     {"VioletRed", 0.8, 0.2, 0.6},
        {"Pink", 0.74, 0.57, 0.57}, {"Brown", 0.65, 0.17, 0.17}, {"BlueViolet", 0.63, 0.38, 0.63},
        {"Khaki", 0.63, 0.63, 0.14}, {"Firebrick", 0.56, 0.14, 0.14},
        {"Sienna", 0.56, 0.42, 0.14}, {"Maroon", 0.56, 0.14, 0.42},
        {"Salmon", 0.44, 0.26, 0.26}, {"IndianRed", 0.31, 0.19, 0.31},
        {"Violet", 0.31, 0.19, 0.31}, {"mSpringGreen", 0.5, 1, 0},
        {"SpringGreen", 0, 1, 0.5}, {"mGoldenrod", 0.92, 0.92, 0.68},
        {"GreenYellow", 0.58, 0.86, 0.44}, {"Goldenrod", 0.86, 0.86, 0.44},
    };
    // Colour and name are added in the same turn, so one index fits both lists. The table's order
    // decides which colour an index gets.
    for (const Entry& e : table) {
        VqCmColor c;
        c.SetFractions(e.r, e.g, e.b);
        Colors.push_back(c);
        Names.push_back(e.name);
    }
}

VqCmColor TGradation::GetColorAt(long double p) const
{
    if (empty()) return VqCmColor();
    if (size() == 1) return begin()->second;
    if (!(p > begin()->first)) return begin()->second;  // NaN takes the first colour too
    if (p >= rbegin()->first) return rbegin()->second;
    // Finds the first position not below p. The checks above put p strictly between the first and
    // last positions, so both neighbours exist, and map keys differ, so the divisor is not 0.
    // Halfway from black to white t is 0.5 and the channels become 127.
    auto upper = lower_bound(p);
    auto lower = std::prev(upper);
    const long double t = (p - lower->first) / (upper->first - lower->first);
    VqCmColor c;
    for (int i = 0; i < 3; ++i)
        c.SetFraction(i, lower->second.GetFraction(i) * (1.0L - t) + upper->second.GetFraction(i) * t);
    return c;
}

TSPen::TSPen() { SetStyle(0); }

// Break points alternate between drawn and skipped parts: style 3 draws 0 to 0.5 and 0.7 to 0.8.
// They must run from 0 to 1, or TSPaper::DrawPolyline throws.
void TSPen::SetStyle(int8_t style)
{
    switch (style) {
    case 0: DashPattern.clear(); DashPeriod = 0; return;
    case 1: DashPattern = {0, 0.3, 1}; break;
    case 2: DashPattern = {0, 0.6, 1}; break;
    case 3: DashPattern = {0, 0.5, 0.7, 0.8, 1}; break;
    case 4: DashPattern = {0, 0.45, 0.6, 0.65, 0.8, 0.85, 1}; break;
    default: return;
    }
    // A period chosen earlier is kept; after style 0, which resets it, a dashed style starts again
    // with 1 mm.
    if (DashPeriod == 0) DashPeriod = 1.0;
}

// Filled starts as true, so a new brush paints in this colour until it is changed.
TSBrush::TSBrush() { Color.SetRGB(200, 255, 255); }
