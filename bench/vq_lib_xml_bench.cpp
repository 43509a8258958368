// Reading long lists from the XML container: the one-pass tag analysis and the consumption of
// read elements keep the time linear in the number of entries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vq_lib/vq_lib_xml.h"
#include "vq_lib/vq_lib_xml_matrix.h"

namespace {

// Times the XML container on a list of atoms and on square matrices. One exchange function serves
// both directions: the mode the file was opened with, "w" or "r", decides whether ExchangeAtoms
// stores the vector or fills it. The list is written once and only its reading is timed, while the
// matrix is written and read back in each pass.
struct Atom {
    std::string name = "Fe";
    long double x = 0, y = 0, z = 0;
};

void ExchangeAtoms(VqBarnXml& xml, std::vector<Atom>& atoms)
{
    xml.OpenRack("cluster");
    ExchangeList(xml, "atom", atoms, [](VqBarnXml& x, Atom& a) {
        x.ExchangeString("name", a.name, "");
        x.ExchangeLongDouble("x", a.x, 0);
        x.ExchangeLongDouble("y", a.y, 0);
        x.ExchangeLongDouble("z", a.z, 0);
    });
    xml.CloseRack("cluster");
}

void BM_ReadAtomList(benchmark::State& state)
{
    const std::string file = "/tmp/vq_lib_xml_bench_" + std::to_string(state.range(0)) + ".xml";
    {
        std::vector<Atom> atoms(static_cast<size_t>(state.range(0)));
        for (size_t i = 0; i < atoms.size(); ++i) atoms[i].x = static_cast<long double>(i);
        // The writer goes out of scope at the end of this block, before the first pass opens the
        // file for reading.
        VqBarnFile xml(file, "w");
        ExchangeAtoms(xml, atoms);
    }
    for (auto _ : state) {
        std::vector<Atom> atoms;
        VqBarnFile xml(file, "r");
        ExchangeAtoms(xml, atoms);
        benchmark::DoNotOptimize(atoms.data());
    }
    // The fit takes the number of atoms as N, here 100, 1,000, 10,000 and 100,000.
    state.SetComplexityN(state.range(0));
    std::remove(file.c_str());
}
BENCHMARK(BM_ReadAtomList)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

void BM_BinaryMatrixRoundTrip(benchmark::State& state)
{
    const std::string file = "/tmp/vq_lib_xml_bench_matrix.xml";
    const int n = static_cast<int>(state.range(0));
    LDoubleMatrix m(n, n);
    for (int k = 0; k < n * n; ++k) m.GetData()[k] = k * 0.5L;
    for (auto _ : state) {
        {
            // The inner block closes the writer before the same file is opened again below.
            VqBarnFile xml(file, "w");
            ExchangeLDoubleMatrix(xml, "m", m, "b");
        }
        LDoubleMatrix back;
        VqBarnFile xml(file, "r");
        ExchangeLDoubleMatrix(xml, "m", back, "b");
        benchmark::DoNotOptimize(back.GetData());
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_BinaryMatrixRoundTrip)->Arg(64)->Arg(512);

}  // namespace
