// The cost of describing values (every register, every byte) and of analysing a whole register set.
#include "registers/VDPRegisterSet.h"
#include "registers/VDPSetup.h"

#include <benchmark/benchmark.h>

namespace
{
void DescribeEveryRegisterAndValue(benchmark::State& state)
{
    VDPRegisterSet registers;
    for (auto _ : state)
    {
        for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
        {
            VDPRegInfo& reg = registers[index];
            for (int value = 0; value < 256; ++value)
            {
                reg.m_value = static_cast<std::uint8_t>(value);
                benchmark::DoNotOptimize(reg.GetDescription());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * VDPRegisterSet::COUNT * 256);
}
BENCHMARK(DescribeEveryRegisterAndValue)->Unit(benchmark::kMicrosecond);

// Everything --layout --check computes for one table: the layout, its overlaps, the DMA set-up and
// the findings. Two tables: a start-up table, and one where every table overlaps another.
void AnalyseOneTable(benchmark::State& state)
{
    const VDPSetup::Bytes tables[] = {
        {0x04, 0x14, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
         0x81, 0x37, 0x00, 0x02, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80},
        {0x00, 0x04, 0x00, 0x32, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
         0x81, 0x00, 0x00, 0x00, 0x13, 0x82, 0x85, 0xFF, 0xFF, 0x02, 0x00, 0x00},
    };
    const VDPSetup setup(tables[state.range(0)]);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(setup.Layout());
        benchmark::DoNotOptimize(setup.Overlaps());
        benchmark::DoNotOptimize(setup.DmaSetup());
        benchmark::DoNotOptimize(setup.Findings());
    }
}
BENCHMARK(AnalyseOneTable)->Arg(0)->Arg(1)->ArgNames({"overlapping"})->Unit(benchmark::kNanosecond);
} // namespace

BENCHMARK_MAIN();
