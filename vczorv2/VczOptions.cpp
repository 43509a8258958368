/*
 * Turns the command line into a VczOptions for one of two runs, scattering or hologram.
 * ParseVczOptions first collects option and value pairs in a map, noting which run each option
 * belongs to, and only then checks the set as a whole and converts the values. The helpers look
 * values up in that map, and every failure leaves through Fail as a VczCommandLineError with a
 * message. No file is opened here; result files are only tested for being writable.
 */
#include "vczorv2/VczOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/vcl/SysUtils.h"

namespace {

enum Owner { Both, ScatteringOnly, HologramOnly };

// The owner decides which run an option selects; one marked Both selects neither.
struct OptionInfo {
    const char* name;
    Owner owner;
};

// In the order that a message about missing options lists them.
const OptionInfo kOptions[] = {
    {"-C", ScatteringOnly}, {"-F", ScatteringOnly}, {"-P", ScatteringOnly}, {"-W", Both},
    {"-MS", ScatteringOnly}, {"-I", HologramOnly},  {"-I0", HologramOnly},  {"-M", HologramOnly},
    {"-R", HologramOnly},   {"-MFPE", HologramOnly}, {"-MFPS", HologramOnly},
    {"-MFPES", HologramOnly}, {"-L", HologramOnly},  {"-T", HologramOnly},
};

const OptionInfo* FindOption(const std::string& word)
{
    // Whole words are compared, with case, so "-I" does not match "-I0" and "-w" is unknown.
    for (const OptionInfo& o : kOptions)
        if (word == o.name) return &o;
    return nullptr;
}

[[noreturn]] void Fail(const std::string& message) { throw VczCommandLineError(message); }

double Number(const std::map<std::string, std::string>& given, const std::string& option)
{
    // The option must have been given, as at() throws out_of_range otherwise; callers test
    // optional ones first.
    const std::string& text = given.at(option);
    double value = 0;
    // The finite test also turns away infinities and NaN, should the conversion accept them.
    if (!TryStrToFloat(text, value) || !std::isfinite(value))
        Fail("the value of " + option + " is not a number: '" + text + "'");
    return value;
}

// A length, the resolution: above 0.
double Positive(const std::map<std::string, std::string>& given, const std::string& option)
{
    const double value = Number(given, option);
    if (!(value > 0)) Fail("the value of " + option + " must be positive: '" + given.at(option) + "'");
    return value;
}

// A result file: a name whose folder exists and can be written to, and that names no folder and
// no file that cannot be overwritten. Checked before the calculation, which may take long.
std::string OutputFile(const std::map<std::string, std::string>& given, const std::string& option)
{
    namespace fs = std::filesystem;
    const std::string& name = given.at(option);
    if (name.empty()) Fail("the value of " + option + " is an empty file name");
    const fs::path path(name);
    // A bare file name has no parent path, so the current folder is tested instead.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    if (fs::is_directory(path, ec)) Fail("the value of " + option + " names a folder: '" + name + "'");
    // Creating a file needs both write and search permission on the folder; a file that already
    // exists must be writable as well. The error_code overloads report a failed query as false
    // instead of throwing.
    if (!fs::is_directory(folder, ec) || access(folder.c_str(), W_OK | X_OK) != 0 ||
        (fs::exists(path, ec) && access(path.c_str(), W_OK) != 0))
        Fail("the file of " + option + " cannot be written: '" + name + "'");
    return name;
}

// Gathers every missing name before failing, so a scattering run without -F and -MS reports
// "missing option -F -MS" in one message.
void RequireAll(const std::map<std::string, std::string>& given, std::initializer_list<const char*> names)
{
    std::string missing;
    for (const char* n : names)
        if (!given.count(n)) missing += std::string(missing.empty() ? "" : " ") + n;
    if (!missing.empty()) Fail("missing option " + missing);
}

}  // namespace

std::string VczUsage()
{
    return "usage: vczorv2 -C <cluster file> -F <emitter file> -P <phase-shift file> -W <result file> "
           "-MS SINGLE|SLOWMULTI|MULTI\n"
           "       vczorv2 -W <scattering-data file> -I <pattern file> -I0 <I0 file> -M AE|EC "
           "-R <degrees per pixel> [-MFPE|-MFPS|-MFPES <angstrom>] [-L <angstrom>] -T <K>\n";
}

VczOptions ParseVczOptions(const std::vector<std::string>& args)
{
    if (args.empty()) Fail("no options given");
    std::map<std::string, std::string> given;
    bool scattering = false, hologram = false;
    std::string firstScattering, firstHologram;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const OptionInfo* option = FindOption(word);
        if (option == nullptr) {
            if (!word.empty() && word[0] == '-') Fail("unknown option " + word);
            Fail("unexpected word '" + word + "' where an option belongs");
        }
        if (given.count(word)) Fail("option " + word + " is given more than once");
        if (i + 1 >= args.size()) Fail("option " + word + " needs a value");
        // The next word is taken as the value whatever it looks like, even with a leading minus.
        // "-T -5" is therefore read as a temperature of -5 and refused by the range check, not as
        // an unknown option.
        given[word] = args[++i];
        // The first option of each run is remembered, to be named if the two runs are mixed.
        if (option->owner == ScatteringOnly && !scattering) {
            scattering = true;
            firstScattering = word;
        }
        if (option->owner == HologramOnly && !hologram) {
            hologram = true;
            firstHologram = word;
        }
    }
    if (scattering && hologram)
        Fail("options " + firstScattering + " and " + firstHologram + " belong to different runs");
    if (!scattering && !hologram) Fail("missing options: -W alone names no run");

    VczOptions o;
    if (scattering) {
        // Checked before any value is read, so the lookups with [] below find their entries and do
        // not insert empty ones.
        RequireAll(given, {"-C", "-F", "-P", "-W", "-MS"});
        o.mode = VczOptions::Mode::Scattering;
        o.clusterFile = given["-C"];
        o.emitterFile = given["-F"];
        o.phaseShiftFile = given["-P"];
        o.scatteringFile = OutputFile(given, "-W");
        o.methodWord = given["-MS"];
        static const char* const words[] = {"SINGLE", "SLOWMULTI", "MULTI"};
        const auto found = std::find(std::begin(words), std::end(words), o.methodWord);
        if (found == std::end(words))
            Fail("the value of -MS must be SINGLE, SLOWMULTI or MULTI: '" + o.methodWord + "'");
        // The position in the list is the type: SINGLE gives 0, SLOWMULTI 1 and MULTI 2.
        o.calculationType = static_cast<int>(found - std::begin(words));
        return o;
    }

    RequireAll(given, {"-W", "-I", "-I0", "-M", "-R", "-T"});
    o.mode = VczOptions::Mode::Hologram;
    // In this run -W names an input, so it does not go through OutputFile as it does in the
    // scattering run.
    o.scatteringFile = given["-W"];
    o.patternFile = OutputFile(given, "-I");
    o.i0File = OutputFile(given, "-I0");
    const std::string& projection = given["-M"];
    if (projection != "AE" && projection != "EC") Fail("the value of -M must be AE or EC: '" + projection + "'");
    o.cylindrical = projection == "EC";
    o.degreesPerPixel = Positive(given, "-R");
    o.temperature = Number(given, "-T");
    // Zero is allowed here, unlike for the values read through Positive.
    if (!(o.temperature >= 0))
        Fail("the value of -T must not be negative: '" + given["-T"] + "'");
    // Each count is 0 or 1, because repeated options were refused above, so the sum is the number
    // of different path options.
    const int paths = static_cast<int>(given.count("-MFPE") + given.count("-MFPS") + given.count("-MFPES"));
    if (paths > 1) Fail("only one of -MFPE, -MFPS and -MFPES may be given");
    for (const char* name : {"-MFPE", "-MFPS", "-MFPES"}) {
        if (!given.count(name)) continue;
        o.meanFreePath = Positive(given, name);
        // -MFPE sets only the distance flag, -MFPS only the surface flag, and -MFPES passes both
        // comparisons and sets both.
        o.meanFreePathDistance = std::string(name) != "-MFPS";
        o.meanFreePathSurface = std::string(name) != "-MFPE";
    }
    if (given.count("-L")) {
        // The flag records that a limit was given; without -L both fields keep their defaults.
        o.sizeLimit = true;
        o.clusterSizeLimit = Positive(given, "-L");
    }
    return o;
}
