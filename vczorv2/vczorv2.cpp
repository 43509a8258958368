// vczorv2: the outside calculation program of the Zorv2 forms. Exit codes: 0 after success,
// 2 for a command line that names no run, 1 for an input that cannot be read or a failed
// calculation; the message goes to standard error as its last line and no result file is written.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "vczorv2/VczOptions.h"
#include "vczorv2/VczRuns.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    VczOptions options;
    try {
        options = ParseVczOptions(args);
    } catch (const VczCommandLineError& e) {
        std::cerr << VczUsage() << "vczorv2: " << e.what() << std::endl;
        return 2;
    }
    try {
        if (options.mode == VczOptions::Mode::Scattering)
            RunScatteringCalculation(options, std::cout);
        else
            RunHologramCalculation(options, std::cout);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::cerr << "vczorv2: " << e.what() << std::endl;
        return 1;
    } catch (const char* text) {
        // Some of the libraries below throw bare strings.
        std::fflush(stdout);
        std::cerr << "vczorv2: " << text << std::endl;
        return 1;
    } catch (const std::string& text) {
        std::fflush(stdout);
        std::cerr << "vczorv2: " << text << std::endl;
        return 1;
    } catch (...) {
        std::fflush(stdout);
        std::cerr << "vczorv2: the calculation failed" << std::endl;
        return 1;
    }
    return 0;
}
