#include "StateReader.h"

#include "BlastEmState.h"
#include "GenesisPlusGxState.h"
#include "Gst.h"
#include "Rzip.h"

namespace
{
// Notes the wrapping a state came in.
StateReadResult Wrapped(StateReadResult result, bool rzip, bool raState)
{
    if (!result.registers)
        return result;
    StateRegisters& state = *result.registers;
    if (raState)
    {
        state.container = "rastate";
        state.description += ", in a RetroArch RASTATE container";
    }
    if (rzip)
    {
        state.container = state.container.empty() ? "rzip" : "rzip+" + state.container;
        state.description += ", RZIP-compressed";
    }
    return result;
}
} // namespace

StateReadResult ReadState(std::string_view data)
{
    if (data.empty())
        return StateError("empty: no save state");
    std::string inflated;
    const bool rzip = IsRzip(data);
    if (rzip)
    {
        std::string error;
        if (!InflateRzip(data, STATE_LIMIT, inflated, error))
            return StateError(error);
        data = inflated;
    }
    if (IsGst(data))
        return Wrapped(ReadGst(data), rzip, false);
    if (IsBlastEmState(data))
        return Wrapped(ReadBlastEmState(data), rzip, false);
    if (IsRaState(data))
    {
        const size_t header = FindGenesisPlusGxHeader(data);
        if (header == std::string_view::npos)
            return StateError("a RetroArch RASTATE container with no Genesis Plus GX state inside");
        return Wrapped(ReadGenesisPlusGxState(data.substr(header)), rzip, true);
    }
    if (FindGenesisPlusGxHeader(data.substr(0, 16)) == 0)
        return Wrapped(ReadGenesisPlusGxState(data), rzip, false);
    return StateError("not a save state it reads: expected a GST, BlastEm or Genesis Plus GX state");
}
