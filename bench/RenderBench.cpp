// The cost of the pictures: a whole frame (320 x 224, every layer in use: both planes, line scroll,
// 2-cell vertical scroll, the window, 80 sprites) and a whole 128 x 32 plane, in memory, without PNG.
#include "pictures/FrameRenderer.h"
#include "pictures/PlanePicture.h"

#include <benchmark/benchmark.h>

namespace
{
// A busy scene: every tile random-ish, every name table entry in use with mixed priorities and flips,
// scroll values on every line and column, the window on two rows, a full sprite chain.
struct BusyScene
{
    VDPSetup::Bytes registers{};
    VDPMemory memory;

    explicit BusyScene(bool shadowHighlight)
    {
        registers = {0x04, 0x74, 0x30, 0x2C, 0x07, 0x54, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x07,
                     static_cast<std::uint8_t>(shadowHighlight ? 0x89 : 0x81), 0x2B, 0x00, 0x02,
                     0x03, 0x00, 0x82, 0x00, 0x00, 0x00, 0x00, 0x00};
        unsigned int seed = 12345;
        auto next = [&seed]()
        {
            seed = seed * 1103515245u + 12345u;
            return seed >> 16;
        };
        for (std::uint8_t& byte : memory.vram)
            byte = static_cast<std::uint8_t>(next());
        for (std::uint16_t& word : memory.cram)
            word = static_cast<std::uint16_t>(next() & 0x0EEE);
        for (std::uint16_t& word : memory.vsram)
            word = static_cast<std::uint16_t>(next() & 0x3FF);
        // A chain through all 80 sprites, spread over the screen.
        for (unsigned int i = 0; i < 80; ++i)
        {
            const unsigned int at = 0xA800 + i * 8;
            const unsigned int y = 128 + (i * 37) % 224, x = 128 + (i * 53) % 320;
            const unsigned int sizeLink = (i % 16) << 8 | (i == 79 ? 0 : i + 1);
            const unsigned int words[] = {y, sizeLink, next() & 0xFFFF, x};
            for (unsigned int w = 0; w < 4; ++w)
            {
                memory.vram[at + w * 2] = static_cast<std::uint8_t>(words[w] >> 8);
                memory.vram[at + w * 2 + 1] = static_cast<std::uint8_t>(words[w]);
            }
        }
    }
};

void RenderWholeFrame(benchmark::State& state)
{
    const BusyScene scene(state.range(0) != 0);
    const VDPSetup setup(scene.registers);
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderFrame(setup, scene.memory));
}
BENCHMARK(RenderWholeFrame)->Arg(0)->Arg(1)->ArgNames({"shadow_highlight"})->Unit(benchmark::kMillisecond);

void RenderWholePlane(benchmark::State& state)
{
    const BusyScene scene(false);
    const VDPSetup setup(scene.registers);
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderNameTable(setup, scene.memory, VDPSetup::Table::PlaneA));
}
BENCHMARK(RenderWholePlane)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
