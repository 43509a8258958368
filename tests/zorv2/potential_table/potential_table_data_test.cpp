// The committed table data equals the file that the generator writes in this build.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Compares two whole files byte by byte, reading them in binary so that line endings count too.
std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(PotentialTableData, CommittedFileMatchesGeneratorOutput)
{
    const std::string committed = ReadFile(VQ_COMMITTED_TABLE_FILE);
    const std::string generated = ReadFile(VQ_GENERATED_TABLE_FILE);
    // ReadFile only records a failure and returns an empty text, so two unreadable files would
    // otherwise compare equal.
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(committed == generated)
        << "the committed " << VQ_COMMITTED_TABLE_FILE << " differs from " << VQ_GENERATED_TABLE_FILE
        << "; build target update_potential_table_source and commit the result";
}
