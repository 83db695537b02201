// libFuzzer's entry into the source reader, and so into the run of its code: the call the program
// makes for --source, on the input's bytes as they stand, once with no options and once with constants and a range of lines given, as
// -D and --lines give them.
#include "readers/source/SourceReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
void Read(std::string_view text, const SourceOptions& options)
{
    const SourceReadResult result = ReadSource(text, options);
    // Either writes (or a table) or an error with a message, never neither.
    if (!result.registers && result.error.message.empty())
        __builtin_trap();
    if (result.registers && result.registers->writes.empty() && result.registers->uncertain.empty())
        __builtin_trap();
    // A register with no single value has two ways or more, or none (a value not known); never one,
    // and it is never also set.
    if (result.registers)
        for (const UncertainRegister& u : result.registers->uncertain)
            if (u.choices.size() == 1 || u.reg < 0 || u.reg >= VDP_REGISTER_COUNT ||
                (result.registers->ends && result.registers->ends->IsSet(u.reg)))
                __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Read(text, SourceOptions{});
    SourceOptions given;
    given.defines = {{"MODE1", 4}, {"X", 1}, {"A", -1}};
    given.firstLine = 2;
    given.lastLine = 40;
    Read(text, given);
    return 0;
}
