// The command-line decoder: register values in, the calculator's own texts out; for a whole register
// set also its video memory layout and the settings worth a second look.
#include "cli/DecodeCommand.h"

#include "cli/CommandOptions.h"
#include "cli/DiffCommand.h"
#include "readers/lists/HexTokens.h"
#include "registers/NumberText.h"
#include "readers/lists/RegisterLists.h"
#include "cli/SetupOutput.h"
#include "cli/UsageText.h"
#include "cli/RegisterInput.h"
#include "readers/TokenText.h"
#include "registers/RegisterText.h"
#include "registers/VDPSetup.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>

#ifndef HALVEX_VERSION
// Fallback for a build that defines no HALVEX_VERSION; --version then prints "vdpdecode unknown".
#define HALVEX_VERSION "unknown"
#endif

namespace
{
// Writes the error line and hands back DECODE_BAD_INPUT, so a caller can report and leave in a
// single return statement.
int Fail(std::ostream& err, const std::string& message)
{
    err << "vdpdecode: " << message << '\n';
    return DECODE_BAD_INPUT;
}

// Takes either a single command word, tried first, or REGISTER and VALUE. A lone operand that is
// not a command word falls through to the missing-VALUE message, so "0C" alone is treated as a
// register lacking its value.
int DecodeOne(const std::vector<std::string>& operands, std::ostream& out, std::ostream& err)
{
    // One command word as it stands in source ($8C81): register (w >> 8) & $1F gets w & $FF.
    size_t digits = 0;
    const std::optional<std::uint32_t> word =
        operands.size() == 1 ? ParseHex(operands[0], 0xFFFF, &digits) : std::nullopt;
    // The bounds $8000 to $97FF leave register numbers $00 to $17 once the top bits are masked
    // off.
    if (word && digits == 4 && *word >= 0x8000 && *word <= 0x97FF)
    {
        // For $8C81, the high byte $8C masked with $1F gives register $0C, and the low byte $81 is
        // its value. A number within range can still be one that FindKnownRegister does not have.
        const KnownRegister* reg = FindKnownRegister(static_cast<int>(*word >> 8 & 0x1Fu));
        if (!reg)
            return Fail(err, "command word '" + Shown(operands[0]) + "' writes register " +
                                 HexText(*word >> 8 & 0x1Fu, 2) +
                                 ", which the window does not show: " + KnownRegisterNumbers());
        WriteBlock(*reg, static_cast<std::uint8_t>(*word & 0xFFu), out);
        return DECODE_OK;
    }
    if (operands.size() < 2)
        return Fail(err, "missing VALUE (argument 2): expected a byte in hexadecimal, 00 to FF; see --help");
    if (operands.size() > 2)
        return Fail(err,
                    "unexpected '" + Shown(operands[2]) + "' (argument 3): expected only REGISTER and VALUE");

    // Text that is no hexadecimal byte and a number without a known register both leave reg null,
    // so they share one message.
    const std::optional<std::uint32_t> number = ParseHex(operands[0], 0xFF);
    const KnownRegister* reg = number ? FindKnownRegister(static_cast<int>(*number)) : nullptr;
    if (!reg)
        return Fail(err, "register '" + Shown(operands[0]) +
                             "' (argument 1): expected a register number in hexadecimal, " +
                             KnownRegisterNumbers());

    const std::optional<std::uint32_t> value = ParseHex(operands[1], 0xFF);
    if (!value)
        return Fail(err, "value '" + Shown(operands[1]) +
                             "' (argument 2): expected a byte in hexadecimal, 00 to FF");

    WriteBlock(*reg, static_cast<std::uint8_t>(*value), out);
    return DECODE_OK;
}
} // namespace

// Settles the cases that need no whole register set first: help, then version, then --diff, then
// one register. What remains plans its outputs, reads the input and writes, each step returning
// early on failure.
int RunDecodeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err)
{
    CommandOptions options;
    std::string error;
    if (!ParseCommandOptions(args, options, error))
        return Fail(err, error);
    if (options.help)
    {
        out << USAGE_TEXT;
        return DECODE_OK;
    }
    if (options.version)
    {
        out << "vdpdecode " << HALVEX_VERSION << '\n';
        return DECODE_OK;
    }
    // The comparison's own status is passed through, so 1 from here can mean that the two states
    // differ.
    if (!options.diff.empty())
        return RunDiffCommand(options, in, out, err);

    // --reset counts as a whole set even with no input option, so it must not take the
    // one-register path.
    if (options.OneRegister() && !options.reset)
    {
        if (options.layout || options.check || options.json || !options.emit.empty())
            return Fail(err,
                        "--layout, --check, --json and --emit need a whole register set: --table, --writes, "
                        "--source, --state, --encode or --reset");
        if (options.operands.empty())
            return Fail(err, "missing REGISTER (argument 1): expected a register number in hexadecimal, or "
                             "--table; see --help");
        return DecodeOne(options.operands, out, err);
    }
    // A whole set gets its values from the input options, so a leftover operand is refused instead
    // of being silently ignored.
    if (!options.operands.empty())
        return Fail(err, "unexpected '" + Shown(options.operands[0]) +
                             "': give register values after --table, --writes or --encode");

    // What to write is decided before anything is read.
    const std::optional<OutputPlan> plan = PlanOutputs(options, error);
    if (!plan)
        return Fail(err, error);

    const std::optional<RegisterInput> input = ReadRegisterInput(options, in, error);
    if (!input)
        return Fail(err, error);
    return WriteRegisterOutputs(options, *plan, *input, out, err);
}
