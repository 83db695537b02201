#include "Gst.h"

#include <algorithm>

namespace
{
constexpr size_t REGISTERS = 0xFA;
} // namespace

bool IsGst(std::string_view data)
{
    return data.substr(0, 3) == "GST";
}

StateReadResult ReadGst(std::string_view data)
{
    if (!Has(data, REGISTERS, 24))
        return StateError("a GST state cut short: its VDP registers at $FA-$111 are past its end (" +
                          std::to_string(data.size()) + " bytes)");
    StateRegisters state;
    std::copy_n(data.begin() + REGISTERS, 24, state.registers.begin());
    state.format = "gst";
    state.description = "GST state";
    return {state, {}};
}
