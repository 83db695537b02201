// libFuzzer's entry into the pictures: the input is a register set (24 bytes), then CRAM (64 words,
// high byte first), VSRAM (40 words), then video memory from $0000 for as long as the input lasts. The
// frame and the sprite layer are drawn of it, and one of the name tables (R0E, which the VDP does not
// use, picks which): drawing every picture would leave the sanitizers too few runs in the test's time.
#include "pictures/FrameRenderer.h"
#include "pictures/PlanePicture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VDPSetup::Bytes registers{};
    VDPMemory memory;
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    for (std::uint8_t& reg : registers)
        reg = next();
    for (std::uint16_t& word : memory.cram)
        word = static_cast<std::uint16_t>(next() << 8 | next());
    for (std::uint16_t& word : memory.vsram)
        word = static_cast<std::uint16_t>(next() << 8 | next());
    for (std::size_t i = 0; at < size && i < memory.vram.size(); ++i)
        memory.vram[i] = next();

    const VDPSetup setup(registers);
    if (!setup.IsMode5() || setup.PlaneWidthCells() == 0 || setup.PlaneHeightCells() == 0)
        return 0;
    const VdpPicture frame = RenderFrame(setup, memory);
    // The frame is the display's size: 256 or 320 wide, 224 or 240 lines, twice that in double
    // interlace.
    const VDPSetup::DisplayMode mode = setup.Mode();
    const int lines = mode.height * 8 * (mode.interlace == VDPSetup::Interlace::Double ? 2 : 1);
    if (frame.width != mode.width * 8 || frame.height != lines)
        __builtin_trap();
    ToRgba(frame, memory, (registers[0] & 4) != 0);
    ToRgba(RenderSpriteLayer(setup, memory), memory);
    const VDPSetup::Table tables[] = {VDPSetup::Table::PlaneA, VDPSetup::Table::PlaneB, VDPSetup::Table::Window};
    RenderNameTable(setup, memory, tables[registers[0x0E] % 3]);
    return 0;
}
