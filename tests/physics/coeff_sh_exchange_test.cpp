// The XML block of a coefficient table: text and binary forms written, inspected and read back,
// and the reader's answers for missing, empty and short blocks.
#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "physics/vq_coeff_sh.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

using Complex = std::complex<long double>;

// Owns one path in the temporary directory and deletes the file when it goes out of scope. The
// process id keeps parallel test processes apart, but two objects in one process need different
// names.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name)
        : path_((std::filesystem::temp_directory_path() /
                 (name + "_" + std::to_string(::getpid()) + ".xml"))
                    .string()) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }
    std::string Text() const {
        // Binary mode keeps the bytes as they are on disk, without translating line ends.
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& text) const {
        std::ofstream out(path_, std::ios::binary);
        out << text;
    }

private:
    std::string path_;
};

VqLComplexCoeffSH Sample() {
    VqLComplexCoeffSH t;
    t.SetSizeL(2);
    t.At(0, 0) = Complex(1.0L / 3, -2);
    t.At(1, -1) = Complex(0.5L, 0.25L);
    t.At(1, 0) = Complex(-7.125L, 1e-30L);
    t.At(1, 1) = Complex(3, 0.1L);
    return t;
}

// The table is taken by non-const reference because Exchange also reads into it. The file object
// is destroyed on return, so the path can be read afterwards.
void WriteBlock(const std::string& path, VqLComplexCoeffSH& t, const std::string& format) {
    VqBarnFile file(path, "w");
    file.OpenRack("root");
    EXPECT_TRUE(t.Exchange(file, "c", format));
    file.CloseRack("root");
}

// The format argument is left empty: on reading, the block itself shows whether it is text or
// binary. The result is Exchange's own answer, false for a missing or short block.
bool ReadBlock(const std::string& path, VqLComplexCoeffSH& t, const std::string& name = "c") {
    VqBarnFile file(path, "r");
    file.OpenRack("root");
    const bool found = t.Exchange(file, name, "");
    return found;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

}  // namespace

TEST(CoeffSHExchange, BinaryBlockRoundTripsAtDoublePrecision) {
    ScratchFile f("coeff_b");
    VqLComplexCoeffSH t = Sample();
    WriteBlock(f.Path(), t, "b");
    const std::string text = f.Text();
    // 8 is the length of "<base64>", so the payload starts just behind the tag.
    const std::size_t begin = text.find("<base64>") + 8;
    const std::string payload = text.substr(begin, text.find("</base64>") - begin);
    // Four coefficients of two 8-byte doubles are 64 bytes, and base64 turns 64 bytes into 88
    // characters. The 8 characters in front give the byte count in hexadecimal: 40 is 64.
    EXPECT_EQ(payload.size(), 8u + 88u);
    EXPECT_EQ(payload.substr(0, 8), "00000040");
    EXPECT_NE(text.find("<Size_l>2</Size_l>"), std::string::npos);

    VqLComplexCoeffSH back;
    EXPECT_TRUE(ReadBlock(f.Path(), back));
    ASSERT_EQ(back.GetSizeL(), 2);
    for (int i = 0; i < 4; ++i) {
        // The expected values are narrowed to double first, because the block stores doubles;
        // after that the comparison can be exact.
        const Complex expected(static_cast<double>(t.GetData()[i].real()),
                               static_cast<double>(t.GetData()[i].imag()));
        EXPECT_EQ(back.GetData()[i], expected) << i;
    }
}

TEST(CoeffSHExchange, TextBlockHoldsOneElementPerCoefficient) {
    ScratchFile f("coeff_t");
    VqLComplexCoeffSH t = Sample();
    WriteBlock(f.Path(), t, "t");
    const std::string text = f.Text();
    EXPECT_EQ(Count(text, "<Value>"), 1u);
    // One l element per degree and one m element per coefficient: 2 and 4 for size 2.
    EXPECT_EQ(Count(text, "<l>"), 2u);
    EXPECT_EQ(Count(text, "<m>"), 4u);
    // eight significant digits
    EXPECT_NE(text.find("<r>0.33333333</r>"), std::string::npos);

    VqLComplexCoeffSH back;
    EXPECT_TRUE(ReadBlock(f.Path(), back));
    ASSERT_EQ(back.GetSizeL(), 2);
    EXPECT_EQ(back.At(1, 0), Complex(-7.125L, 1e-30L));
    // The stored text 0.33333333 is about 3.3e-9 below 1/3, so only closeness can be asked for;
    // values with few digits return exactly.
    EXPECT_NEAR(static_cast<double>(back.At(0, 0).real()), 1.0 / 3, 1e-8);
    EXPECT_EQ(back.At(1, 1).real(), 3);
}

TEST(CoeffSHExchange, UnknownWriteFormat) {
    ScratchFile f("coeff_x");
    VqLComplexCoeffSH t = Sample();
    try {
        VqBarnFile file(f.Path(), "w");
        file.OpenRack("root");
        t.Exchange(file, "c", "x");
        ADD_FAILURE() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Write Format Error");
    }
}

TEST(CoeffSHExchange, MissingEmptyAndShortBlocks) {
    ScratchFile f("coeff_r");
    const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>";
    // no element: false and the table unchanged
    f.Write(head + "<after>5</after></root>\r\n");
    VqLComplexCoeffSH t = Sample();
    // A missing block leaves the old table alone, in contrast to the short block further down,
    // which replaces it.
    EXPECT_FALSE(ReadBlock(f.Path(), t));
    EXPECT_EQ(t.GetSizeL(), 2);
    EXPECT_EQ(t.At(1, 1).real(), 3);

    // sizes only: zero coefficients, true
    f.Write(head + "<c><Size_l>3</Size_l></c><after>5</after></root>\r\n");
    // Size_l alone is a valid block: the table is resized to 3 * 3 = 9 coefficients, all zero.
    EXPECT_TRUE(ReadBlock(f.Path(), t));
    EXPECT_EQ(t.GetSizeL(), 3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(t.GetData()[i], Complex(0, 0));

    // a binary block of 64 bytes announced for Size_l 3: one zero coefficient, false
    ScratchFile b("coeff_short");
    VqLComplexCoeffSH two = Sample();
    WriteBlock(b.Path(), two, "b");
    std::string text = b.Text();
    const std::size_t pos = text.find("<Size_l>2</Size_l>");
    ASSERT_NE(pos, std::string::npos);
    // 18 is the length of the replaced element. Size 3 would need 9 * 16 = 144 bytes, while the
    // block still holds 64.
    text.replace(pos, 18, "<Size_l>3</Size_l>");
    text.replace(text.find("</root>"), 7, "<after>5</after></root>");
    b.Write(text);
    VqLComplexCoeffSH s = Sample();
    {
        VqBarnFile file(b.Path(), "r");
        file.OpenRack("root");
        // After refusing the block the reader must still stand correctly inside root, so that the
        // element behind it can be read. The 5 differs from both the initial 0 and the -1 passed
        // in.
        EXPECT_FALSE(s.Exchange(file, "c", ""));
        int32_t after = 0;
        file.ExchangeLong("after", after, -1);
        EXPECT_EQ(after, 5);
    }
    // The table ends at size 1 with a zero coefficient, so neither the old sample nor a partly
    // filled table remains.
    ASSERT_EQ(s.GetSizeL(), 1);
    EXPECT_EQ(s.At(0, 0), Complex(0, 0));
}
