// Colours, the table of named colours, gradations, pens and fills of the plotting library: plain
// value types copied member by member. Errors are thrown as the message text itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One colour word: red in bits 0-7, green 8-15, blue 16-23.
class VqCmColor {
public:
    VqCmColor() = default;

    void SetRGB(int32_t red, int32_t green, int32_t blue);
    void SetRed(int32_t v);
    void SetGreen(int32_t v);
    void SetBlue(int32_t v);
    int GetRed() const { return static_cast<int>(Word & 0xFF); }
    int GetGreen() const { return static_cast<int>((Word >> 8) & 0xFF); }
    int GetBlue() const { return static_cast<int>((Word >> 16) & 0xFF); }

    void SetRedFraction(long double f);
    void SetGreenFraction(long double f);
    void SetBlueFraction(long double f);
    // Channel 0 red, 1 green, 2 blue; any other throws "Illigal index".
    void SetFraction(int channel, long double f);
    void SetFractions(long double red, long double green, long double blue);
    long double GetRedFraction() const { return GetRed() * (1.0L / 255.0L); }
    long double GetGreenFraction() const { return GetGreen() * (1.0L / 255.0L); }
    long double GetBlueFraction() const { return GetBlue() * (1.0L / 255.0L); }
    long double GetFraction(int channel) const;

    // Six hexadecimal digits, red first; anything else gives black.
    void SetHexText(std::string text);
    std::string GetHexText() const;

    uint32_t GetWord() const { return Word; }

private:
    uint32_t Word = 0;
};

// The 29 named colours that give every new data series its default colour.
class TIndexColors {
public:
    TIndexColors();
    int32_t GetCount() const { return static_cast<int32_t>(Colors.size()); }
    // The colour at index modulo the count.
    VqCmColor GetColor(uint32_t index) const { return Colors[index % Colors.size()]; }
    const std::string& GetName(uint32_t index) const { return Names[index % Names.size()]; }

private:
    std::vector<VqCmColor> Colors;
    std::vector<std::string> Names;
};

// Position -> colour; colours between two positions are interpolated channel by channel.
class TGradation : public std::map<long double, VqCmColor> {
public:
    VqCmColor GetColorAt(long double position) const;
};

class TSPen {
public:
    TSPen();
    // 0 solid, 1 to 4 the fixed dash patterns; any other style changes nothing.
    void SetStyle(int8_t style);

    std::vector<double> DashPattern;  // break points of one period, 0..1
    double Width = 0.1;               // page millimetres
    VqCmColor Color;
    TGradation Gradation;
    uint8_t Mode = 0;                 // 0 copy, 1 exclusive-or
    double DashPeriod = 0;            // millimetres; 0 = solid
    bool Visible = true;
};

class TSBrush {
public:
    TSBrush();
    VqCmColor Color;
    bool Filled = true;
};
