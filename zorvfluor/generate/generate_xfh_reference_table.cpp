// Writes the data file of the reference form-factor table.
//
//   generate_xfh_reference_table OUTPUT_FILE
#include <cstdio>
#include <exception>
#include <fstream>

#include "zorvfluor/generate/XFHReferenceTable.h"

// Writes the generated table text to the file named on the command line. The text is built before
// the file is opened, so a failed build leaves an existing file untouched, and closing before the
// check also catches errors of the final flush.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_xfh_reference_table OUTPUT_FILE\n");
        return 2;
    }
    try {
        const std::string text = xfh_table::DataFileText();
        std::ofstream out(argv[1], std::ios::binary);
        out << text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "generate_xfh_reference_table: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_xfh_reference_table: %s\n", e.what());
        return 1;
    }
    return 0;
}
