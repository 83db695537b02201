// The cost of describing values: every register, every byte.
#include "VDPRegisterSet.h"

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
} // namespace

BENCHMARK_MAIN();
