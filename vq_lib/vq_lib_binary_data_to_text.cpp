/*
 * Packs every three bytes into four 6-bit digits and unpacks them again. The constructor fills a
 * forward and a reverse table for both alphabets; Encode and Decode only read them, so a text has
 * to be decoded with the same useBase64 flag it was encoded with. Both methods take the body
 * length from GroupCount, which lets Decode detect a body that does not fit its header.
 */
#include "vq_lib/vq_lib_binary_data_to_text.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

const char* const kAlphabetText[2] = {
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-",  // binary
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",  // base64
};

// Zero is tested first because count - 1 would wrap. An empty block still gets one group, so its
// text has 12 characters; 3 bytes need 1 group and 4 need 2.
size_t GroupCount(size_t count) { return count == 0 ? 1 : (count - 1) / 3 + 1; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

VqBinaryDataToText::VqBinaryDataToText()
{
    for (int a = 0; a < 2; ++a) {
        std::memcpy(alphabet_[a], kAlphabetText[a], 64);
        std::memset(reverse_[a], -1, sizeof reverse_[a]);
        for (int v = 0; v < 64; ++v)
            reverse_[a][static_cast<unsigned char>(alphabet_[a][v])] = static_cast<signed char>(v);
    }
}

void VqBinaryDataToText::Encode(const void* bytes, size_t count, std::string& text,
                                bool useBase64) const
{
    if (count > 0xffffffffu) throw std::logic_error("Size Error");
    const char* alpha = alphabet_[useBase64 ? 1 : 0];
    const auto* b = static_cast<const unsigned char*>(bytes);
    size_t groups = GroupCount(count);
    text.assign(8 + 4 * groups, '0');
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) text[7 - i] = hex[(count >> (4 * i)) & 15];
    for (size_t g = 0; g < groups; ++g) {
        unsigned b0 = 3 * g < count ? b[3 * g] : 0;
        unsigned b1 = 3 * g + 1 < count ? b[3 * g + 1] : 0;
        unsigned b2 = 3 * g + 2 < count ? b[3 * g + 2] : 0;
        char* out = &text[8 + 4 * g];
        // Missing bytes of the last group count as 0. Bytes 1, 2, 3 give the digits 1, 8, 48, 0,
        // so "BIwA" in the second alphabet, where standard Base64 gives "AQID"; the two are not
        // interchangeable.
        out[0] = alpha[b0 & 63];
        out[1] = alpha[(b0 >> 6) | ((b1 & 15) << 2)];
        out[2] = alpha[(b1 >> 4) | ((b2 & 3) << 4)];
        out[3] = alpha[b2 >> 2];
    }
}

void VqBinaryDataToText::Decode(const std::string& text, std::vector<unsigned char>& bytes,
                                uint32_t& count, bool useBase64) const
{
    if (text.size() % 4 != 0 || text.size() < 8) throw std::logic_error("Illigal Data");
    uint32_t n = 0;
    for (int i = 0; i < 8; ++i) {
        int d = HexDigit(text[i]);
        if (d < 0) throw std::logic_error("Illigal Data");
        n = n * 16 + static_cast<uint32_t>(d);
    }
    size_t groups = (text.size() - 8) / 4;
    // Checked before the allocation, so the buffer size is bound to the text length and not to the
    // header alone.
    if (GroupCount(n) != groups) throw std::logic_error("Size Error");
    try {
        bytes.assign(groups * 3, 0);
    } catch (const std::bad_alloc&) {
        throw std::logic_error("Memory cannot allocate");
    }
    const signed char* rev = reverse_[useBase64 ? 1 : 0];
    for (size_t g = 0; g < groups; ++g) {
        int d[4];
        for (int k = 0; k < 4; ++k) {
            d[k] = rev[static_cast<unsigned char>(text[8 + 4 * g + k])];
            if (d[k] < 0) throw std::logic_error("Illigal Data");
        }
        bytes[3 * g] = static_cast<unsigned char>(d[0] | ((d[1] & 3) << 6));
        bytes[3 * g + 1] = static_cast<unsigned char>((d[1] >> 2) | ((d[2] & 15) << 4));
        bytes[3 * g + 2] = static_cast<unsigned char>((d[2] >> 4) | (d[3] << 2));
    }
    // Set last: after an exception count keeps its old value, though bytes may already be
    // overwritten.
    count = n;
}
