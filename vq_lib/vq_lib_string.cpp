/*
 * Turns numbers into text and back, and cuts up separated, tagged and key=value text. Number
 * formatting and scanning go through VqFormatC and VqScanC, which hold the C locale for one call;
 * StringToLong calls strtoll directly. The markup helpers can be chained: SplitAtMarkupTag
 * isolates a tag, MarkupTagName and StripMarkupTagName part its name from what follows,
 * SplitAtUnquotedBlank takes off one piece at a time and SplitKeyValue opens it.
 */
#include "vq_lib/vq_lib_string.h"

#include <locale.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// The GUI layer sets the user's locale; file formats need the C locale's '.' and no grouping.
class CLocaleScope {
public:
    // uselocale changes the calling thread only and returns the previous handle, which the
    // destructor puts back on every way out of the scope.
    CLocaleScope() : old_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(old_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        // Made once, at first use, and never freed, because any thread may have it in use.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t old_;
};

// Without the cast, bytes from 0x80 up would be negative where char is signed, and trimming would
// eat them.
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string VqFormatC(const char* format, ...)
{
    CLocaleScope scope;
    char small[128];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return std::string();
    // n leaves out the terminating zero, so 127 characters still fit in small and 128 need the
    // second pass.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf used up args, so the list has to be started again before it is read a
    // second time.
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
    return out;
}

int VqScanC(const char* text, const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    int n = std::vsscanf(text, format, args);
    va_end(args);
    return n;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsQuoteChar(char c) { return c == '\'' || c == '"'; }

void SplitAtWhiteSpace(const std::string& text, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsWhiteSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsWhiteSpace(text[i])) ++i;
        // White space at the end of the text leaves i equal to start; the test keeps that from
        // adding an empty word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
}

void SplitString(std::vector<std::string>& pieces, const std::string& text,
                 const std::string& separator)
{
    pieces.clear();
    if (separator.empty()) {
        pieces.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        pieces.push_back(text.substr(start, at - start));
        // The search resumes behind the separator, so matches never overlap: "aaa" cut at "aa"
        // gives "" and "a", and "a,,b" cut at "," gives "a", "" and "b".
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
}

std::string TrimLeft(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsControlOrBlank(text[i])) ++i;
    return text.substr(i);
}

std::string TrimRight(const std::string& text)
{
    size_t n = text.size();
    while (n > 0 && IsControlOrBlank(text[n - 1])) --n;
    return text.substr(0, n);
}

std::string ReplaceFileExtension(const std::string& path, const std::string& extension)
{
    size_t sep = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    bool after_sep = dot != std::string::npos && (sep == std::string::npos || dot > sep);
    // Only a dot behind the last path separator starts an extension: "dir.x/file" gets the new one
    // appended. A dot at position 0 does not count either, so ".rc" keeps its whole name.
    if (after_sep && dot != 0) return path.substr(0, dot) + extension;
    return path + extension;
}

int32_t StringToLong(const std::string& text)
{
    // atol of a 32-bit long: the leading number, saturated like strtol.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // The value is read in 64 bits and then clamped, so "3000000000" gives 2147483647 instead of
    // wrapping to a negative number.
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

long double StringToLongDouble(const std::string& text, VqReadPrecision precision)
{
    long double v = 0;
    int n;
    if (precision == VqReadPrecision::Double) {
        double d = 0;
        n = VqScanC(text.c_str(), "%lg", &d);
        v = d;
    } else {
        n = VqScanC(text.c_str(), "%Lg", &v);
    }
    if (n == EOF) return 0;  // empty or blank text
    // Here n is 0, meaning the text starts with something other than a number. Text after a number
    // is ignored: "12abc" gives 12.
    if (n != 1) throw std::logic_error("This is not double");
    return v;
}

std::string LongToString(int32_t value) { return VqFormatC("%d", value); }

std::string LongToZeroPaddedString(int32_t value, int width)
{
    std::string s = LongToString(value);
    // Only short numbers are padded; 12345 at width 3 stays whole.
    if (width > 0 && s.size() < static_cast<size_t>(width))
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

std::string FloatToString(float value) { return VqFormatC("%.8g", static_cast<double>(value)); }

std::string DoubleToString(double value) { return VqFormatC("%.8lg", value); }

std::string LongDoubleToString(long double value) { return VqFormatC("%.8Lg", value); }

std::string LongToHexString(int32_t value, int digits)
{
    // The unsigned cast shows a negative value as its 32-bit pattern: -1 becomes "FFFFFFFF", which
    // two digits cut to "FF", while 10 at four digits becomes "000A".
    std::string s = VqFormatC("%X", static_cast<uint32_t>(value));
    if (digits <= 0) return std::string();
    const size_t width = static_cast<size_t>(digits);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s.substr(s.size() - width);
}

int32_t HexStringToLong(const std::string& text)
{
    unsigned long long v = 0;
    if (VqScanC(text.c_str(), "%llX", &v) != 1) return 0;
    // Going through uint32_t keeps the low 32 bits, so "FFFFFFFF" gives -1, the inverse of
    // LongToHexString at eight digits.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

long double SafeAtan2(long double y, long double x)
{
    // atan2 itself tells signed zeros apart and can return pi for them; here both zeros always
    // give 0.
    if (y == 0 && x == 0) return 0;
    return std::atan2(y, x);
}

void SplitAtMarkupTag(const std::string& text, std::string& before, std::string& tag,
                      std::string& rest)
{
    size_t lt = text.find('<');
    if (lt == std::string::npos) {
        before = text;
        tag.clear();
        rest.clear();
        return;
    }
    // before must not be the same string as text, which is read again on the next line. For
    // example, "a< b c >d" gives "a", "b c" and "d".
    before = text.substr(0, lt);
    std::string remainder = TrimLeft(text.substr(lt + 1));
    size_t gt = remainder.find('>');
    if (gt == std::string::npos) {
        // An unclosed tag takes all the remaining text, and its trailing blanks stay.
        tag = remainder;
        rest.clear();
        return;
    }
    tag = TrimRight(remainder.substr(0, gt));
    rest = remainder.substr(gt + 1);
}

std::string MarkupTagName(const std::string& tag)
{
    size_t blank = tag.find(' ');
    return blank == std::string::npos ? tag : tag.substr(0, blank);
}

std::string StripMarkupTagName(const std::string& tag)
{
    size_t blank = tag.find(' ');
    if (blank == std::string::npos) return std::string();
    // Keeps what follows the first blank: "image a=1 " gives "a=1".
    return TrimRight(tag.substr(blank + 1));
}

void SplitAtUnquotedBlank(const std::string& text, std::string& first, std::string& rest)
{
    // Blanks between double quotes do not split: a="x y" b="z" gives a="x y" and b="z". An
    // unclosed quote therefore protects the rest of the text.
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == ' ' && !quoted) {
            first = text.substr(0, i);
            // rest may be the same string as text, which allows a loop that shortens it; first may
            // not, as it is written before text is read here.
            rest = TrimLeft(text.substr(i));
            return;
        }
    }
    first = text;
    rest.clear();
}

void SplitKeyValue(const std::string& text, std::string& key, std::string& value)
{
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        throw std::out_of_range("SplitKeyValue: no '=' in \"" + text + "\"");
    key = text.substr(0, eq);
    value.clear();
    for (size_t i = eq + 1; i < text.size(); ++i)
        if (text[i] != '"') value += text[i];
}

std::string EscapeXmlEntities(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // Each input character is looked at once, so the '&' of an added entity is not escaped
        // again.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string UnescapeXmlEntities(const std::string& text)
{
    static const struct {
        const char* ref;
        size_t len;
        char c;
    } refs[] = {{"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&amp;", 5, '&'}};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        bool done = false;
        if (text[i] == '&') {
            for (const auto& r : refs) {
                if (text.compare(i, r.len, r.ref) == 0) {
                    out += r.c;
                    i += r.len;
                    done = true;
                    break;
                }
            }
        }
        // Unknown references are copied unchanged. Replaced text is not scanned again, so
        // "&amp;lt;" gives "&lt;" and not "<".
        if (!done) out += text[i++];
    }
    return out;
}
