// String type, exceptions and the string/number/file-name helpers of the form class library layer.
#pragma once

#include <stdexcept>
#include <string>

// Texts are UTF-8 byte strings; AnsiString and String are the same type.
using String = std::string;
using AnsiString = std::string;

// Base of the class library's exceptions; Message() is the text what() gives.
class Exception : public std::runtime_error {
public:
    explicit Exception(const String& msg) : std::runtime_error(msg) {}
    String Message() const { return what(); }
};

// Raised by the conversions below with the class library's texts.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

String IntToStr(long long value);
int StrToInt(const String& s);            // "'abc' is not a valid integer value"
int StrToIntDef(const String& s, int def);
double StrToFloat(const String& s);       // "'abc' is not a valid floating point value"
bool TryStrToFloat(const String& s, double& value);
String FloatToStr(double value);          // shortest form with 15 significant digits
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
String FloatToStrF(double value, TFloatFormat format, int precision, int digits);
String FormatFloat(const String& format, double value);   // '0', '#', '.', 'E+' patterns
// printf-style formatting into a String (the class library's AnsiString::sprintf).
String Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
String Trim(const String& s);
String UpperCase(const String& s);
String LowerCase(const String& s);

// File names: '/' separates, '\' is accepted as a separator when splitting.
String ExtractFileName(const String& path);
String ExtractFilePath(const String& path);   // folder with its trailing separator
String ExtractFileDir(const String& path);    // folder without trailing separator
String ExtractFileExt(const String& path);    // ".ext" or ""
String ChangeFileExt(const String& path, const String& ext);
bool FileExists(const String& path);
bool DirectoryExists(const String& path);
bool DeleteFile(const String& path);
String IncludeTrailingPathDelimiter(const String& path);

// Command line of the process: ParamStr(0) is the program (Application's ExeName).
String ParamStr(int index);
int ParamCount();
