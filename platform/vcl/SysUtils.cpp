// String and number conversions with the class library's texts, and file-name helpers.
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <QStringList>
#include <cctype>
#include <climits>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns numbers into text and back, and takes file names apart. Number output is printed into a
// buffer by snprintf and then reshaped, with two helpers rewriting the exponent. Parsing has a
// strict core for each type: StrToIntDef catches what StrToInt throws, while StrToFloat throws
// when TryStrToFloat returns false. The file-name splitters share one search for the last
// separator and work on the text alone, without asking the file system.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "1.5e-07" -> "1.5E-7", "1e+20" -> "1E20": the class library's exponent form.
String ShortExponent(const String& s)
{
    auto e = s.find_first_of("eE");
    if (e == String::npos) return s;
    String mant = s.substr(0, e);
    String exp = s.substr(e + 1);
    String sign;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
        if (exp[0] == '-') sign = "-";
        exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    // A plus sign and leading zeros are gone by now, but the last digit stays even when it is 0.
    return mant + "E" + sign + exp;
}

// Splits "%E" output into mantissa, exponent sign and exponent digits padded to minDigits.
struct ExpParts { String mantissa; char sign = '+'; String digits; };
// With minDigits 1, "1.5E+07" gives "1.5", '+' and "7"; with 3 the digits become "007". A
// minDigits of 0 still leaves one digit.
ExpParts SplitExponent(const String& s, int minDigits)
{
    ExpParts p;
    auto e = s.find('E');
    // Text without an exponent becomes the mantissa as it stands, with the exponent +0.
    if (e == String::npos || e + 2 > s.size()) return ExpParts{s, '+', String(1, '0')};
    p.mantissa = s.substr(0, e);
    p.sign = s[e + 1];
    size_t first = e + 2;
    size_t keep = static_cast<size_t>(minDigits < 1 ? 1 : minDigits);
    while (s.size() - first > keep && s[first] == '0') ++first;
    size_t have = s.size() - first;
    size_t pad = static_cast<size_t>(minDigits) > have ? static_cast<size_t>(minDigits) - have : 0;
    p.digits = String(pad, '0') + s.substr(first);
    return p;
}

} // namespace

String IntToStr(long long value) { return std::to_string(value); }

// As the class library's Val: leading blanks, a sign, decimal digits or a "$"/"0x" hex number.
int StrToInt(const String& s)
{
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    const char* b = s.data() + i;
    const char* e = s.data() + s.size();
    bool neg = false;
    if (b < e && (*b == '+' || *b == '-')) {
        neg = *b == '-';
        ++b;
    }
    // The sign is already consumed, so "-$1F" gives -31. A bare "0x" stays decimal and fails,
    // because parsing stops at the x.
    int base = 10;
    if (b < e && *b == '$') {
        base = 16;
        ++b;
    } else if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        base = 16;
        b += 2;
    }
    long long v = 0;
    auto r = std::from_chars(b, e, v, base);
    // from_chars accepts a minus itself, so a second sign as in "--5" has to be refused here.
    // Requiring r.ptr to reach the end also rejects trailing blanks: "12 " is an error although "
    // 12" is not.
    if (b == e || *b == '-' || *b == '+' || r.ec != std::errc() || r.ptr != e)
        throw EConvertError("'" + s + "' is not a valid integer value");
    if (neg) v = -v;
    // The range is checked after negation in the wider type, so "-2147483648" passes while
    // "2147483648" is refused.
    if (v < INT32_MIN || v > INT32_MAX) throw EConvertError("'" + s + "' is not a valid integer value");
    return static_cast<int>(v);
}

// Only a conversion error selects def; any other exception passes through.
int StrToIntDef(const String& s, int def)
{
    try { return StrToInt(s); } catch (const EConvertError&) { return def; }
}

// On false, value keeps what the caller had in it. Unlike StrToInt, blanks are allowed at both
// ends.
bool TryStrToFloat(const String& s, double& value)
{
    String t = Trim(s);
    if (t.empty()) return false;
    // from_chars would also accept words such as "inf" and "nan"; this character filter keeps them
    // out.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    bool neg = false;
    // from_chars takes no leading plus, so the sign is handled here, and the next check stops a
    // second one from slipping through.
    if (*b == '+' || *b == '-') { neg = (*b == '-'); ++b; }
    if (b == e || *b == '+' || *b == '-') return false;
    double v = 0;
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    // Numbers outside the range of double, such as "1e999", fail through ec; leftovers, as in
    // "1.2.3" or "1.5e", fail through ptr.
    if (r.ec != std::errc() || r.ptr != e) return false;
    value = neg ? -v : v;
    return true;
}

double StrToFloat(const String& s)
{
    double v = 0;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

String FloatToStr(double value)
{
    return FloatToStrF(value, ffGeneral, 15, 0);
}

// precision counts significant digits and is clamped to 1 to 18. digits means the decimals for
// ffFixed and ffNumber, and the minimum exponent digits for ffExponent; ffGeneral ignores it.
String FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[512] = {};
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    switch (format) {
    case ffGeneral: {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        String s = ShortExponent(buf);
        // Negative zero prints as "-0", which is shown as plain zero.
        return s == "-0" ? "0" : s;
    }
    case ffExponent: {
        // %E counts only the digits after the point, hence one less than precision.
        std::snprintf(buf, sizeof buf, "%.*E", precision - 1, value);
        ExpParts p = SplitExponent(buf, digits);
        return p.mantissa + "E" + String(1, p.sign) + p.digits;
    }
    case ffFixed:
    case ffNumber: {
        // A value with more integer digits than precision switches to the general form: 1e15 with
        // precision 15 gives "1E15".
        if (std::fabs(value) >= std::pow(10.0, precision))
            return FloatToStrF(value, ffGeneral, precision, digits);
        std::snprintf(buf, sizeof buf, "%.*f", std::max(digits, 0), value);
        String s = buf;
        if (format == ffNumber) {
            auto dot = s.find('.');
            size_t intEnd = dot == String::npos ? s.size() : dot;
            size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
            // The minus sign is copied first so that it is not counted as a digit when grouping.
            String grouped(s.begin(), s.begin() + static_cast<long>(start));
            for (size_t i = start; i < intEnd; ++i) {
                grouped.push_back(s[i]);
                // A comma follows a digit when the integer digits still to come are a multiple of
                // three: in "1234567.89" that is after 1 (six left) and 4 (three left), giving
                // "1,234,567.89".
                size_t left = intEnd - i - 1;
                if (left > 0 && left % 3 == 0) grouped.push_back(',');
            }
            grouped.append(s, intEnd, String::npos);
            s = grouped;
        }
        return s;
    }
    }
    return String(buf);
}

// The pattern is not applied character by character: it sets the number of decimals, how many of
// them are optional, and the exponent's form, while the integer part prints in full.
String FormatFloat(const String& format, double value)
{
    auto epos = format.find_first_of("eE");
    String mant = epos == String::npos ? format : format.substr(0, epos);
    auto dot = mant.find('.');
    int decimals = 0;
    if (dot != String::npos)
        for (size_t i = dot + 1; i < mant.size(); ++i)
            if (mant[i] == '0' || mant[i] == '#') ++decimals;
    char buf[512] = {};
    if (epos != String::npos) {
        // The zeros after the E set the minimum exponent digits, and a plus is shown only if the
        // pattern has one: 1234.5 gives "1.23E+03" with "0.00E+00" and "1.23e3" with "0.00e0".
        int expDigits = 0;
        for (size_t i = epos + 1; i < format.size(); ++i)
            if (format[i] == '0') ++expDigits;
        bool plus = epos + 1 < format.size() && format[epos + 1] == '+';
        std::snprintf(buf, sizeof buf, "%.*E", decimals, value);
        ExpParts p = SplitExponent(buf, expDigits);
        String signText = p.sign == '-' ? "-" : (plus ? "+" : "");
        return p.mantissa + String(1, format[epos]) + signText + p.digits;
    }
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    String s = buf;
    // Trailing '#' decimals are optional digits.
    if (dot != String::npos) {
        // Counting from the right stops at the first '0', so "0.0##" has two optional digits and
        // 2.5 goes from "2.500" to "2.5". With "0.##", 3 shrinks to "3." and then loses the point
        // too.
        size_t optional = 0;
        for (size_t i = mant.size(); i > dot + 1 && mant[i - 1] == '#'; --i) ++optional;
        while (optional-- > 0 && !s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

String Sprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and args stays fresh for
    // the real pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    String out;
    if (n > 0) {
        // vsnprintf also writes a terminating null, so one extra byte is reserved and then cut
        // off. An empty result or a format error returns an empty String.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

String Trim(const String& s)
{
    // Control characters are cut as well as spaces. The unsigned cast matters: with a signed char,
    // UTF-8 bytes from 0x80 up would be negative and be trimmed too.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// Only ASCII letters change, which leaves multi-byte UTF-8 sequences intact.
String UpperCase(const String& s)
{
    String r = s;
    for (char& c : r) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

String LowerCase(const String& s)
{
    String r = s;
    for (char& c : r) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

namespace {
size_t LastSeparator(const String& path) { return path.find_last_of("/\\"); }
}

String ExtractFileName(const String& path)
{
    auto p = LastSeparator(path);
    return p == String::npos ? path : path.substr(p + 1);
}

// Joined with ExtractFileName's result, this gives back the whole path.
String ExtractFilePath(const String& path)
{
    auto p = LastSeparator(path);
    return p == String::npos ? String() : path.substr(0, p + 1);
}

String ExtractFileDir(const String& path)
{
    auto p = LastSeparator(path);
    if (p == String::npos) return String();
    // For "/x" the separator is the folder itself, so it is kept rather than returning an empty
    // text.
    if (p == 0) return path.substr(0, 1);
    return path.substr(0, p);
}

String ExtractFileExt(const String& path)
{
    auto sep = LastSeparator(path);
    auto dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder name: "dir.d/file" has no extension.
    if (dot == String::npos || (sep != String::npos && dot < sep)) return String();
    return path.substr(dot);
}

// ext is appended as given, so it must bring its own dot.
String ChangeFileExt(const String& path, const String& ext)
{
    auto sep = LastSeparator(path);
    auto dot = path.find_last_of('.');
    if (dot == String::npos || (sep != String::npos && dot < sep)) return path + ext;
    return path.substr(0, dot) + ext;
}

// stat follows symbolic links, so a link counts as what it points to, and a dangling one does not
// exist.
bool FileExists(const String& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const String& path) { return ::unlink(path.c_str()) == 0; }

String IncludeTrailingPathDelimiter(const String& path)
{
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
    return path + "/";
}

String ParamStr(int index)
{
    // The program name comes from Application, so index 0 works without a Qt application object.
    if (index == 0) return Application ? Application->ExeName() : String();
    if (!QCoreApplication::instance()) return String();
    QStringList args = QCoreApplication::arguments();
    if (index < 0 || index >= args.size()) return String();
    return args[index].toStdString();
}

// The program name is not counted, so the last valid ParamStr index equals this count.
int ParamCount()
{
    if (!QCoreApplication::instance()) return 0;
    return static_cast<int>(QCoreApplication::arguments().size()) - 1;
}
