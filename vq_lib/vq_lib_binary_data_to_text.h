// Byte blocks as printable text: an 8-digit hexadecimal byte count, then one group of four
// characters per three bytes (least significant bits first, no padding), in one of two
// alphabets of 64 characters ("base64": A-Z a-z 0-9 + /; "binary": 0-9 a-z A-Z . -).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VqBinaryDataToText {
public:
    VqBinaryDataToText();
    virtual ~VqBinaryDataToText() = default;

    // Throws "Size Error" for a block of 2^32 bytes or more (the count has eight digits).
    void Encode(const void* bytes, size_t count, std::string& text, bool useBase64) const;
    // bytes receives ((count - 1) / 3 + 1) * 3 bytes, of which the first count are the data.
    // Failures: "Illigal Data" (length, header or a character outside the alphabet),
    // "Size Error", "Memory cannot allocate".
    void Decode(const std::string& text, std::vector<unsigned char>& bytes, uint32_t& count,
                bool useBase64) const;

private:
    char alphabet_[2][64];
    signed char reverse_[2][256];  // -1 for a character outside the alphabet
};
