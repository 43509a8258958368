// String and number helpers shared by the XML container, the writers and the readers of the
// system's text formats. Numbers are always formatted and read in the C locale, whatever locale
// the application has set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool IsWhiteSpace(char c);
bool IsQuoteChar(char c);
void SplitAtWhiteSpace(const std::string& text, std::vector<std::string>& words);
// Clears pieces, then cuts text at every occurrence of separator; empty pieces count, so a text
// without the separator (the empty text included) gives one piece. An empty separator cuts nothing.
void SplitString(std::vector<std::string>& pieces, const std::string& text,
                 const std::string& separator);

// Leading (trailing) bytes 0x00 to 0x20 are removed; bytes from 0x80 up belong to the text.
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);

std::string ReplaceFileExtension(const std::string& path, const std::string& extension);

int32_t StringToLong(const std::string& text);
// Throws std::logic_error "This is not double" when the text holds no number; empty text gives 0.
// VqReadPrecision::Double reads the number as a double ("%lg") and widens it, as the builds that
// keep their numbers in double precision read them.
enum class VqReadPrecision { Extended, Double };
long double StringToLongDouble(const std::string& text,
                               VqReadPrecision precision = VqReadPrecision::Extended);

std::string LongToString(int32_t value);
std::string LongToZeroPaddedString(int32_t value, int width);
std::string FloatToString(float value);
std::string DoubleToString(double value);
std::string LongDoubleToString(long double value);
// "%lX" of the 32-bit value, padded on the left with '0' and cut to its last digits characters.
std::string LongToHexString(int32_t value, int digits);
// The value that "%lX" reads (low 32 bits); 0 when the text holds no hexadecimal number.
int32_t HexStringToLong(const std::string& text);

long double SafeAtan2(long double y, long double x);

void SplitAtMarkupTag(const std::string& text, std::string& before, std::string& tag,
                      std::string& rest);
std::string MarkupTagName(const std::string& tag);
std::string StripMarkupTagName(const std::string& tag);
void SplitAtUnquotedBlank(const std::string& text, std::string& first, std::string& rest);
// key: the text before the first '='; value: the text after it without any double quote.
// A text without '=' throws std::out_of_range.
void SplitKeyValue(const std::string& text, std::string& key, std::string& value);

std::string EscapeXmlEntities(const std::string& text);
std::string UnescapeXmlEntities(const std::string& text);

// snprintf / sscanf in the C locale (used by the other units of the library).
std::string VqFormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
int VqScanC(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
