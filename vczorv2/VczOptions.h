// The command line of vczorv2. Every option is followed by its value; options come in any order,
// each once, and the options given decide the mode:
//   scattering: -C <cluster file> -F <emitter file> -P <phase-shift file> -W <result file>
//               -MS SINGLE|SLOWMULTI|MULTI
//   hologram:   -W <scattering-data file> -I <pattern file> -I0 <I0 file> -M AE|EC
//               -R <degrees per pixel> [-MFPE|-MFPS|-MFPES <angstrom>] [-L <angstrom>] -T <K>
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A command line that names no complete run of either mode.
class VczCommandLineError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct VczOptions {
    enum class Mode { Scattering, Hologram };
    Mode mode = Mode::Scattering;

    // Both modes: the scattering-data file (written in scattering mode, read in hologram mode).
    std::string scatteringFile;

    // Scattering mode.
    std::string clusterFile, emitterFile, phaseShiftFile;
    std::string methodWord;      // the word after -MS
    int calculationType = 0;     // 0 SINGLE, 1 SLOWMULTI, 2 MULTI

    // Hologram mode. Numbers are read as the forms read their fields (double precision).
    std::string patternFile, i0File;
    bool cylindrical = false;    // -M EC; else azimuthal equidistant
    double degreesPerPixel = 0;
    bool meanFreePathDistance = false;  // -MFPE or -MFPES
    bool meanFreePathSurface = false;   // -MFPS or -MFPES
    double meanFreePath = 0;            // angstrom
    bool sizeLimit = false;             // -L given
    double clusterSizeLimit = 0;        // angstrom
    double temperature = 0;             // K
};

// Throws VczCommandLineError naming what is wrong: a missing, repeated or unknown option, an
// option without its value, a word where an option belongs, a value that is not a finite number
// or not one of the words of its option, a length or resolution that is not positive, a negative
// temperature, a result file (-W of a scattering run, -I, -I0) that is empty or cannot be
// written, options of both modes. Nothing is computed before these checks.
VczOptions ParseVczOptions(const std::vector<std::string>& args);

// The usage text printed with a command-line error.
std::string VczUsage();
