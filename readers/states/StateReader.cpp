#include "readers/states/StateReader.h"

#include "readers/states/BlastEmState.h"
#include "readers/states/GenesisPlusGxState.h"
#include "readers/states/Gst.h"
#include "readers/states/Gzip.h"
#include "readers/states/MednafenState.h"
#include "readers/states/OtherStates.h"
#include "readers/states/Rzip.h"

namespace
{
// Notes the wrapping a state came in.
StateReadResult Wrapped(StateReadResult result, const std::string& compression, bool raState)
{
    if (!result.registers)
        return result;
    StateRegisters& state = *result.registers;
    if (raState)
    {
        state.container = "rastate";
        state.description += ", in a RetroArch RASTATE container";
    }
    if (!compression.empty())
    {
        state.container = state.container.empty() ? compression : compression + "+" + state.container;
        state.description += compression == "rzip" ? ", RZIP-compressed" : ", gzip-compressed";
    }
    return result;
}
} // namespace

StateReadResult ReadState(std::string_view data)
{
    if (data.empty())
        return StateError("empty: no save state");
    std::string inflated;
    std::string compression;
    if (IsRzip(data) || IsGzip(data))
    {
        compression = IsRzip(data) ? "rzip" : "gzip";
        std::string error;
        if (!(compression == "rzip" ? InflateRzip(data, STATE_LIMIT, inflated, error)
                                    : InflateGzip(data, STATE_LIMIT, inflated, error)))
            return StateError(error);
        data = inflated;
    }
    if (IsGst(data))
        return Wrapped(ReadGst(data), compression, false);
    if (IsBlastEmState(data))
        return Wrapped(ReadBlastEmState(data), compression, false);
    if (IsMednafenState(data))
        return Wrapped(ReadMednafenState(data), compression, false);
    if (IsRaState(data))
    {
        const size_t header = FindGenesisPlusGxHeader(data);
        if (header == std::string_view::npos)
            return StateError("a RetroArch RASTATE container with no Genesis Plus GX state inside");
        return Wrapped(ReadGenesisPlusGxState(data.substr(header)), compression, true);
    }
    if (FindGenesisPlusGxHeader(data.substr(0, 16)) == 0)
        return Wrapped(ReadGenesisPlusGxState(data), compression, false);
    const std::string kind = DescribeUnreadState(data);
    if (!kind.empty())
        return StateError(kind);
    return StateError("not a save state of any kind it knows: it reads GST, BlastEm, Genesis Plus GX and "
                      "Mednafen states");
}
