#include "GenesisPlusGxState.h"

#include <algorithm>
#include <cctype>

namespace
{
const std::string_view HEADER = "GENPLUS-GX 1.7.";
constexpr size_t HEADER_SIZE = 16;
// The registers' offset from the header's start: header, work RAM $10000, Z80 RAM $2000, zstate 1,
// zbank 4, I/O $10, then the VDP: sprite cache $400, VRAM $10000, CRAM $80, VSRAM $80.
constexpr size_t REGISTERS = HEADER_SIZE + 0x10000 + 0x2000 + 1 + 4 + 0x10 + 0x400 + 0x10000 + 0x80 + 0x80;
static_assert(REGISTERS == 0x22525);

bool IsHeaderAt(std::string_view data, size_t at)
{
    return Has(data, at, HEADER_SIZE) && data.substr(at, HEADER.size()) == HEADER &&
           std::isdigit(static_cast<unsigned char>(data[at + HEADER.size()]));
}
} // namespace

size_t FindGenesisPlusGxHeader(std::string_view data)
{
    for (size_t at = data.find(HEADER); at != std::string_view::npos; at = data.find(HEADER, at + 1))
        if (IsHeaderAt(data, at))
            return at;
    return std::string_view::npos;
}

StateReadResult ReadGenesisPlusGxState(std::string_view data)
{
    if (!IsHeaderAt(data, 0))
        return StateError("not a Genesis Plus GX state");
    const std::string version(data.substr(HEADER.size() - 4, 5)); // "1.7.5"
    if (!Has(data, REGISTERS, 24))
        return StateError("Genesis Plus GX " + version +
                          " state cut short: its VDP registers at $22525 are past "
                          "its end (" +
                          std::to_string(data.size()) + " bytes)");
    StateRegisters state;
    std::copy_n(data.begin() + REGISTERS, 24, state.registers.begin());
    state.format = "genesis-plus-gx";
    state.version = version;
    state.description = "Genesis Plus GX " + version + " state";
    return {state, {}};
}
