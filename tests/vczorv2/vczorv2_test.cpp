// vczorv2 as a real process: its refusals of bad command lines, its scattering result against the
// plug-in's scattering thread on the same three files, and its hologram images against the
// hologram-pattern thread on the same scattering file and settings.
#include "tests/vczorv2/vczorv2_test_support.h"
#include "tests/common/vq_test_images.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "host/host_files.h"
#include "zorv2/engine/ThreadCalcHologramPattern_Kelvo.h"
#include "zorv2/engine/ThreadCalculation.h"
#include "zorv2/engine/VqDoc.h"

using namespace vcztest;
using vqtest::SameImage;

namespace {

const std::string kProgram = VCZORV2_PATH;

using Args = std::vector<std::string>;

// Both lists alternate option and value, so an option stands at each even index. With, Without and
// the loops that step by 2 depend on that. The file names are relative and are found in the
// working folder given to RunProgram.
const Args kScattering = {"-C", "cluster.xml_cl", "-F", "emitter.xml_emt", "-P", "phase.xml_ph",
                          "-W", "result.xml_sf", "-MS", "SINGLE"};
const Args kHologram = {"-W", "scattering.xml_sf", "-I", "pattern.xml", "-I0", "i0.xml",
                        "-M", "AE", "-R", "1.8", "-T", "0"};

// The list is taken by value, so the shared base lists stay unchanged. Nothing checks for an
// option already present, which is how the repeated-option case is made.
Args Plus(Args a, const Args& more)
{
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// a without the option at index i and its value.
Args Without(Args a, size_t i)
{
    a.erase(a.begin() + static_cast<long>(i), a.begin() + static_cast<long>(i) + 2);
    return a;
}

// Replaces the value of an option that is already there. If the option is missing the list comes
// back unchanged without a warning, so one the base list lacks, such as -L, has to be added with
// Plus.
Args With(Args a, const std::string& option, const std::string& value)
{
    for (size_t i = 0; i + 1 < a.size(); i += 2)
        if (a[i] == option) a[i + 1] = value;
    return a;
}

// The scattering file is computed once for the suite; each test then works in its own folder on
// copies, so it may write and delete files without disturbing the next.
class Vczorv2Program : public ::testing::Test {
protected:
    // The three inputs and a scattering-data file made once for the suite.
    static void SetUpTestSuite()
    {
        inputs = new vqtest::ScratchDir("vcz_inputs");
        WriteScatteringInputs(inputs->Folder());
        const ProgramRun run = RunProgram(kProgram, With(kScattering, "-W", "scattering.xml_sf"), inputs->Folder());
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    static void TearDownTestSuite()
    {
        delete inputs;
        inputs = nullptr;
    }
    void SetUp() override
    {
        for (const char* name : {"cluster.xml_cl", "emitter.xml_emt", "phase.xml_ph", "scattering.xml_sf"})
            std::filesystem::copy_file(inputs->File(name), dir.File(name));
        // The document belongs to the test process and outlives a test, so its four lists are
        // emptied here; data loaded by one test would otherwise still be there in the next.
        VqDoc* doc = GetDoc();
        doc->GetCluster()->clear();
        doc->GetFinalState()->clear();
        doc->GetScatteringPhaseShift()->ListScatteringPhaseShift.clear();
        doc->GetScattering()->ListScatteringData.clear();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }

    static vqtest::ScratchDir* inputs;
    vqtest::ScratchDir dir{"vcz_run"};
};

vqtest::ScratchDir* Vczorv2Program::inputs = nullptr;

TEST_F(Vczorv2Program, BadCommandLinesEndWithAMessageAndNoResultFile)
{
    struct Case {
        std::string name;
        Args args;
        int exitCode;       // 2: the command line, 1: an input
        std::string named;  // a text the message holds
    };
    // A folder where a result file is expected.
    std::filesystem::create_directories(dir.File("folder"));
    // Apart from the first two, each entry departs from a working command line in one respect, so
    // a refusal can be traced to it. An empty last field asks for no particular text, since an
    // empty string is found in any message.
    std::vector<Case> cases = {
        {"no options", {}, 2, ""},
        {"-W alone", {"-W", "result.xml_sf"}, 2, ""},
        {"unknown option", Plus(kScattering, {"-X", "1"}), 2, "-X"},
        {"repeated option", Plus(kScattering, {"-C", "cluster.xml_cl"}), 2, "-C"},
        {"-MS FAST", With(kScattering, "-MS", "FAST"), 2, "-MS"},
        {"-M XY", With(kHologram, "-M", "XY"), 2, "-M"},
        {"-R abc", With(kHologram, "-R", "abc"), 2, "-R"},
        {"-T not a number", With(kHologram, "-T", "1e999"), 2, "-T"},
        {"option without value", Args(kScattering.begin(), kScattering.end() - 1), 2, "-MS"},
        {"unknown word", Plus(kScattering, {"extra"}), 2, "extra"},
        {"options of both runs", Plus(kScattering, {"-I", "pattern.xml"}), 2, "-I"},
        {"two mean-free-path options", Plus(kHologram, {"-MFPE", "10", "-MFPS", "10"}), 2, "-MFPE"},
        {"missing cluster file", With(kScattering, "-C", "missing.xml_cl"), 1, ""},
        {"emitter file as cluster file", With(kScattering, "-C", "emitter.xml_emt"), 1, ""},
        {"missing scattering file", With(kHologram, "-W", "missing.xml_sf"), 1, ""},
        {"cluster file as scattering file", With(kHologram, "-W", "cluster.xml_cl"), 1, ""},
    };
    // Numbers out of their ranges and result files that cannot be written: refused before any
    // file is read.
    const std::vector<std::pair<std::string, std::string>> badHologramValues = {
        {"-R", "0"}, {"-R", "-1.8"}, {"-R", "inf"}, {"-R", "nan"},
        {"-T", "-300"}, {"-T", "-1e-9"}, {"-T", "nan"},
        {"-I", ""}, {"-I0", ""}, {"-I", "no folder/pattern.xml"}, {"-I0", "folder"},
    };
    for (const auto& [option, value] : badHologramValues)
        cases.push_back({option + " '" + value + "'", With(kHologram, option, value), 2, option});
    for (const char* option : {"-MFPE", "-MFPS", "-MFPES", "-L"})
        for (const char* value : {"0", "-5", "-inf", "1e400"})
            cases.push_back({std::string(option) + " " + value, Plus(kHologram, {option, value}), 2, option});
    for (const char* value : {"", "no folder/result.xml_sf", "folder"})
        cases.push_back({std::string("-W '") + value + "'", With(kScattering, "-W", value), 2, "-W"});
    for (size_t i = 0; i < kScattering.size(); i += 2)
        cases.push_back({"scattering without " + kScattering[i], Without(kScattering, i), 2, kScattering[i]});
    for (size_t i = 0; i < kHologram.size(); i += 2)
        cases.push_back({"hologram without " + kHologram[i], Without(kHologram, i), 2, kHologram[i]});

    for (const Case& c : cases) {
        // All cases share one folder, so the checks for result files follow each run; a file left
        // by one case would otherwise be blamed on a later one.
        const ProgramRun run = RunProgram(kProgram, c.args, dir.Folder());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        // The reason is the last line of standard error, the line a caller shows.
        std::string err = run.err;
        while (!err.empty() && err.back() == '\n') err.pop_back();
        const std::string last = err.substr(err.find_last_of('\n') + 1);   // npos + 1: all of it
        EXPECT_EQ(last.rfind("vczorv2: ", 0), 0u) << c.name << "\n" << run.err;
        EXPECT_GT(last.size(), std::string("vczorv2: ").size()) << c.name;
        EXPECT_NE(last.find(c.named), std::string::npos) << c.name << "\n" << run.err;
        // A refused command line reads no input: not even the first progress line.
        if (c.exitCode == 2) {
            EXPECT_EQ(run.out, "") << c.name;
        }
        EXPECT_FALSE(Exists("result.xml_sf")) << c.name;
        EXPECT_FALSE(Exists("pattern.xml")) << c.name;
        EXPECT_FALSE(Exists("i0.xml")) << c.name;
    }
}

// The scattering form's thread run on the three files loaded into the document.
void ThreadScatteringRun(const std::string& folder, int type, const std::string& result)
{
    VqDoc* doc = GetDoc();
    {
        // The folder and the name are joined without a separator, so folder must end in one. Each
        // file object lives in a block of its own and is gone before the next file is opened and
        // before the thread starts.
        VqBarnFile f(folder + "cluster.xml_cl", "r");
        ASSERT_TRUE(ExchangeClusterList(*doc->GetCluster(), f));
    }
    {
        VqBarnFile f(folder + "emitter.xml_emt", "r");
        ASSERT_TRUE(ExchangeEmittedWaveData(*doc->GetFinalState(), f));
    }
    {
        VqBarnFile f(folder + "phase.xml_ph", "r");
        ASSERT_TRUE(ExchangePhaseShiftData(*doc->GetScatteringPhaseShift(), f));
    }
    VqDocScattering& part = *doc->GetScattering();
    part.SetCalculationType(type);
    // pow works in double and the result is then widened; 0.01L would be a slightly different
    // number. The two result files are compared byte for byte, so even such a small difference in
    // a setting can matter.
    part.EPS = static_cast<long double>(std::pow(10.0, -2));
    part.MultiScattering = 1;
    part.FileName = result;
    // The thread object is not kept: constructing it starts the run, and the end is seen when
    // RunningScatteringThread becomes null. The result file may be read only after that.
    new VqThreadCalculation(false);
    ASSERT_TRUE(PumpUntil([] { return RunningScatteringThread.load() == nullptr; }));
}

TEST_F(Vczorv2Program, ScatteringResultEqualsTheThreadRunRecordForRecord)
{
    struct Case {
        const char* word;
        int type;
    };
    for (const Case& c : {Case{"SINGLE", 0}, Case{"MULTI", 2}}) {
        SCOPED_TRACE(c.word);
        // A result path with a blank, outside the working folder as the form's save dialog gives it.
        std::filesystem::create_directories(dir.File("results/a folder"));
        const std::string result = dir.File("results/a folder/by program.xml_sf");
        const ProgramRun run = RunProgram(kProgram, With(With(kScattering, "-MS", c.word), "-W", result), dir.Folder());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("vczorv2: scattering calculation ") + c.word + ": 2 of 2 entries done\n"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("vczorv2: scattering data written to " + result + "\n"), std::string::npos);

        const std::string threadResult = dir.File("by thread.xml_sf");
        // SetUp empties the document only once per test, so the MULTI pass loads its inputs over
        // those of the SINGLE pass and relies on loading to replace them.
        ThreadScatteringRun(dir.Folder(), c.type, threadResult);
        ExpectSameScatteringFiles(result, threadResult);
        EXPECT_EQ(vqtest::ReadBytes(result), vqtest::ReadBytes(threadResult));
        // Two equal files could both be wrong, so the result is also read back and checked for the
        // calculation type and its two entries.
        VqDocScattering read;
        LoadScatteringFile(result, read);
        EXPECT_EQ(read.GetCalculationType(), c.type);
        EXPECT_EQ(read.ListScatteringData.size(), 2u);
        std::filesystem::remove(result);
    }
}

// The defaults match kHologram: AE projection, 1.8 degrees per pixel, temperature 0, no mean free
// path and no size limit. The two lengths are multiplied by 1e-10 on their way to the pattern, so
// 10 becomes 1e-9.
struct HologramSettings {
    bool cylindrical = false;
    double degreesPerPixel = 1.8;
    bool distance = false, surface = false;
    double meanFreePath = 10;
    bool limit = false;
    double sizeLimit = 0;
    double temperature = 0;
};

struct Images {
    VqFloatMatrix pattern, i0;
};

// The hologram form's own command of the projection: the document's pattern with the form's
// settings, computed on the hologram-pattern thread, its layers as the form delivers them.
Images ThreadHologramRun(const std::string& scatteringFile, const HologramSettings& s)
{
    VqDoc* doc = GetDoc();
    LoadScatteringFile(scatteringFile, *doc->GetScattering());
    VqDocPattern* pattern = nullptr;
    // The cylindrical pattern is given its step as a float and the azimuthal one as a double. The
    // number of pixels depends on that precision, so the step must not be brought to one common
    // type.
    if (s.cylindrical) {
        doc->GetPatternEquidistantCylindrical()->SetDegreePerPixel(static_cast<float>(s.degreesPerPixel));
        pattern = doc->GetPatternEquidistantCylindrical();
    } else {
        doc->GetPatternAzimuthalEquidistant()->SetDegreePerPixel(s.degreesPerPixel);
        pattern = doc->GetPatternAzimuthalEquidistant();
    }
    // The patterns belong to the document and are used again by later cases, so each setting is
    // written every time, the switched-off ones too; a mean free path from one case would
    // otherwise reach the next.
    pattern->SetInterferenceType(0);
    pattern->SetReferencePhase(0);
    pattern->SetScreenDirection(0, 0, 0);
    // One true flag for each scattering entry, two here, so the file has to be loaded before this
    // line.
    pattern->SetSelection(std::vector<bool>(doc->GetScattering()->ListScatteringData.size(), true));
    pattern->SetUseMeanFreePathDistance(s.distance);
    pattern->SetUseMeanFreePathSurface(s.surface);
    pattern->SetMeanFreePath(s.meanFreePath * 1e-10L);
    pattern->SetClusterSizeLimit(s.limit ? s.sizeLimit * 1e-10L : 0.0L);
    pattern->SetTemperature(s.temperature);
    pattern->MakeScreen();
    new TThreadCalcHologramPattern(pattern);
    // EXPECT_TRUE is used because the function returns a value, and a fatal assertion needs a void
    // function. The layers are copied only once the thread has finished.
    EXPECT_TRUE(PumpUntil([] { return RunningHologramThread.load() == nullptr; }));
    Images images;
    LDoubleMatrix layer;
    EXPECT_TRUE(pattern->CopyLayer(0, layer));
    images.pattern = ToFloatMatrix(layer);
    EXPECT_TRUE(pattern->CopyLayer(1, layer));
    images.i0 = ToFloatMatrix(layer);
    return images;
}

TEST_F(Vczorv2Program, HologramImagesEqualTheThreadRunForBothProjectionsAndEachSetting)
{
    struct Case {
        std::string name;
        Args args;
        HologramSettings settings;
    };
    HologramSettings ae, ec, distance, surface, both, limit, temperature;
    ec.cylindrical = true;
    // Neither is a float: 180 / 1.8 + 1 gives 100 rows in double precision and 101 in single,
    // 360 / 3.6 gives 99 columns in double and 100 in single.
    ec.degreesPerPixel = 3.6;
    distance.distance = true;
    surface.surface = true;
    both.distance = both.surface = true;
    limit.limit = true;
    limit.sizeLimit = 3;
    temperature.temperature = 300;
    const std::vector<Case> cases = {
        {"AE", kHologram, ae},
        {"EC", With(With(kHologram, "-M", "EC"), "-R", "3.6"), ec},
        {"-MFPE 10", Plus(kHologram, {"-MFPE", "10"}), distance},
        {"-MFPS 10", Plus(kHologram, {"-MFPS", "10"}), surface},
        {"-MFPES 10", Plus(kHologram, {"-MFPES", "10"}), both},
        {"-L 3", Plus(kHologram, {"-L", "3"}), limit},
        {"-T 300", With(kHologram, "-T", "300"), temperature},
    };
    // Filled by the AE case, which therefore has to stay first in the list, since later cases are
    // compared with it. The cylindrical case is left out of that because its image has another
    // size.
    Images plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(kProgram, c.args, dir.Folder());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("2 of 2 entries done\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("vczorv2: images written to pattern.xml and i0.xml\n"), std::string::npos);
        Images program{LoadHostImageFile(dir.File("pattern.xml")), LoadHostImageFile(dir.File("i0.xml"))};
        const Images thread = ThreadHologramRun(dir.File("scattering.xml_sf"), c.settings);
        // The 100 columns come from double precision for AE and from single precision for EC, so a
        // step held in the wrong type shows up here. The cylindrical rows are 180 / 3.6 + 1 = 51.
        EXPECT_EQ(program.pattern.GetColSize(), 100);
        EXPECT_EQ(program.pattern.GetRowSize(), c.settings.cylindrical ? 51 : 100);
        EXPECT_TRUE(SameImage(program.pattern, thread.pattern));
        EXPECT_TRUE(SameImage(program.i0, thread.i0));
        if (c.name == "AE") {
            plain = program;
        } else if (!c.settings.cylindrical) {
            // Each option changes the pattern from the one without it.
            EXPECT_FALSE(SameImage(program.pattern, plain.pattern));
        }
        // The next case writes the same two names, so the old images must go, or a run that wrote
        // nothing would be compared with them.
        std::filesystem::remove(dir.File("pattern.xml"));
        std::filesystem::remove(dir.File("i0.xml"));
    }
}

}  // namespace
