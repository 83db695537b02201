// libFuzzer's entry into the save-state readers: the same call the program makes on a file's bytes,
// then the decoders of the VDP's memories on whatever a state gives, as --sprites, --palette and
// --scroll run them.
#include "memory/Palette.h"
#include "memory/ScrollTable.h"
#include "memory/SpriteTable.h"
#include "readers/states/StateReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StateReadResult result = ReadState(std::string_view(reinterpret_cast<const char*>(data), size));
    // Either the registers or an error that says what is wrong, never both and never neither.
    if (result.registers.has_value() == !result.error.empty())
        __builtin_trap();
    if (!result.registers)
        return 0;
    // A state that is read holds the VDP's memories too.
    if (!result.registers->memory)
        __builtin_trap();
    const VDPSetup setup(result.registers->registers);
    const SpriteReport sprites = DecodeSprites(setup, *result.registers->memory);
    // The walk never visits more entries than the table has.
    if (sprites.chain.empty() || sprites.chain.size() > static_cast<size_t>(sprites.entries))
        __builtin_trap();
    DecodeScroll(setup, *result.registers->memory);
    DecodePalette(*result.registers->memory);
    return 0;
}
