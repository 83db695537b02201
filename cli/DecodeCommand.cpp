// The command-line decoder: register values in, the calculator's own texts out; for a whole register
// set also its video memory layout and the settings worth a second look.
#include "DecodeCommand.h"

#include "NumberText.h"
#include "SetupReport.h"
#include "VDPRegisterSet.h"
#include "VDPSetup.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#ifndef HALVEX_VERSION
#define HALVEX_VERSION "unknown"
#endif

namespace
{
constexpr int TABLE_SIZE = VDPSetup::REGISTER_COUNT; // one byte per register number 0 to 23

const char* const USAGE =
    "Usage: vdpdecode REGISTER VALUE\n"
    "       vdpdecode WORD\n"
    "       vdpdecode [--layout] [--check] [--json] --table BYTES...|-\n"
    "       vdpdecode [--layout] [--check] [--json] --writes WORDS...|-\n"
    "\n"
    "Shows how the Mega Drive VDP reads a register value: the register, the value and\n"
    "its description, the same texts as the Torvane window. For a whole register set it\n"
    "also shows where each table sits in video memory and checks the settings.\n"
    "\n"
    "  REGISTER   register number in hexadecimal: 0C, C, $0C or 0x0C\n"
    "  VALUE      byte in hexadecimal: 81, $81 or 0x81\n"
    "  WORD       one register write as a command word, $8000 to $97FF: $8C81\n"
    "  --table    24 bytes for registers 00 to 17 in order, separated by blanks\n"
    "             and/or commas, each with an optional $ or 0x prefix (a dc.b line\n"
    "             without its directive); - reads them from standard input.\n"
    "             Registers 06, 08, 09 and 0E are left out of the output.\n"
    "  --writes   register writes as VDP command words, $8000 to $BFFF (register\n"
    "             (w >> 8) & $1F gets w & $FF), applied in order to registers that\n"
    "             start at 0; an 8-digit word is two writes, high word first;\n"
    "             - reads them from standard input.\n"
    "  --layout   shows the video memory map and the DMA set-up instead of the registers\n"
    "  --check    lists the findings (error, warning, note); exit status 1 on an error\n"
    "  --json     writes registers, layout, DMA and findings as one JSON document\n"
    "  --version  shows the program's name and version\n"
    "  --help     shows this text\n"
    "  --         ends the options\n"
    "\n"
    "Exit status: 0 on success, 1 when --check finds an error or the output cannot be\n"
    "written, 2 on bad input (one line on standard error). A reader that closes the\n"
    "pipe early (| head) ends the program by SIGPIPE, as it does other Unix tools.\n";

// A token as it may be shown in a message: printable ASCII as it is, anything else as \xNN, so that
// bad input cannot put control characters on the user's terminal.
std::string Shown(const std::string& token)
{
    std::string shown;
    for (const char c : token)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\')
        {
            shown += c;
            continue;
        }
        static const char* const DIGITS = "0123456789ABCDEF";
        shown += "\\x";
        shown += DIGITS[byte >> 4];
        shown += DIGITS[byte & 0xF];
    }
    return shown;
}

// A number in hexadecimal with an optional "$" or "0x" prefix and nothing else; none if the token is
// not one or is larger than `limit`. `digits` receives how many digits it had.
std::optional<std::uint32_t> ParseHex(const std::string& token, std::uint32_t limit, size_t* digits = nullptr)
{
    size_t start = 0;
    if (!token.empty() && token[0] == '$')
        start = 1;
    else if (token.size() > 1 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        start = 2;
    if (start == token.size())
        return std::nullopt;

    std::uint64_t number = 0;
    for (size_t i = start; i < token.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(token[i]);
        if (!std::isxdigit(c))
            return std::nullopt;
        number = number * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
        if (number > limit)
            return std::nullopt;
    }
    if (digits)
        *digits = token.size() - start;
    return static_cast<std::uint32_t>(number);
}

// Hands each token of the text to `take`, split at blanks, tabs, line ends and commas, until `take`
// returns false. Reads a stream as it goes, so that a long input is never held whole.
bool ForEachToken(std::istream& in, const std::function<bool(const std::string&)>& take)
{
    std::string token;
    char c;
    while (in.get(c))
    {
        if (c != ',' && !std::isspace(static_cast<unsigned char>(c)))
        {
            token += c;
            // No token of either list is longer than this; a longer one is bad input anyway.
            if (token.size() > 64)
                return take(token);
            continue;
        }
        if (!token.empty() && !take(token))
            return false;
        token.clear();
    }
    return token.empty() || take(token);
}

int Fail(std::ostream& err, const std::string& message)
{
    err << "vdpdecode: " << message << '\n';
    return DECODE_BAD_INPUT;
}

// The caption, the value and the description, one per line, as the window shows them.
void WriteBlock(VDPRegInfo& reg, int value, std::ostream& out)
{
    reg.m_value = static_cast<std::uint8_t>(value);
    out << reg.GetComboLabel().utf8_string() << '\n' << '$' << HexText(reg.m_value, 2).utf8_string() << '\n';
    const wxString description = reg.GetDescription();
    if (!description.empty())
        out << description.utf8_string() << '\n';
}

int DecodeOne(const std::vector<std::string>& operands, std::ostream& out, std::ostream& err)
{
    // One command word as it stands in source ($8C81): register (w >> 8) & $1F gets w & $FF.
    size_t digits = 0;
    const std::optional<std::uint32_t> word =
        operands.size() == 1 ? ParseHex(operands[0], 0xFFFF, &digits) : std::nullopt;
    if (word && digits == 4 && *word >= 0x8000 && *word <= 0x97FF)
    {
        VDPRegisterSet registers;
        VDPRegInfo* reg = registers.FindNumber(static_cast<int>(*word >> 8 & 0x1Fu));
        if (!reg)
            return Fail(err, "command word '" + Shown(operands[0]) + "' writes register " +
                                 HexText(*word >> 8 & 0x1Fu, 2).utf8_string() +
                                 ", which the window does not show: " +
                                 registers.DescribeKnownNumbers().utf8_string());
        WriteBlock(*reg, static_cast<int>(*word & 0xFFu), out);
        return DECODE_OK;
    }
    if (operands.size() < 2)
        return Fail(err, "missing VALUE (argument 2): expected a byte in hexadecimal, 00 to FF; see --help");
    if (operands.size() > 2)
        return Fail(err,
                    "unexpected '" + Shown(operands[2]) + "' (argument 3): expected only REGISTER and VALUE");

    VDPRegisterSet registers;
    const std::optional<std::uint32_t> number = ParseHex(operands[0], 0xFF);
    VDPRegInfo* reg = number ? registers.FindNumber(static_cast<int>(*number)) : nullptr;
    if (!reg)
        return Fail(err, "register '" + Shown(operands[0]) +
                             "' (argument 1): expected a register number in hexadecimal, " +
                             registers.DescribeKnownNumbers().utf8_string());

    const std::optional<std::uint32_t> value = ParseHex(operands[1], 0xFF);
    if (!value)
        return Fail(err, "value '" + Shown(operands[1]) +
                             "' (argument 2): expected a byte in hexadecimal, 00 to FF");

    WriteBlock(*reg, static_cast<int>(*value), out);
    return DECODE_OK;
}

// Where a list of tokens comes from: the operands, or standard input for a lone "-".
bool ReadTokens(const std::vector<std::string>& operands, std::istream& in,
                const std::function<bool(const std::string&)>& take)
{
    if (operands.size() == 1 && operands[0] == "-")
        return ForEachToken(in, take);
    for (const std::string& operand : operands)
    {
        std::istringstream text(operand);
        if (!ForEachToken(text, take))
            return false;
    }
    return true;
}

// Reads the 24 bytes of --table; on bad input writes the message and returns none.
std::optional<VDPSetup::Bytes> ReadTable(const std::vector<std::string>& operands, std::istream& in,
                                         std::ostream& err)
{
    VDPSetup::Bytes bytes{};
    int count = 0;
    bool bad = false;
    ReadTokens(operands, in,
               [&](const std::string& token)
               {
                   const std::optional<std::uint32_t> value = ParseHex(token, 0xFF);
                   if (!value)
                   {
                       Fail(err, "table byte " + std::to_string(count + 1) + " '" + Shown(token) +
                                     "': expected a byte in hexadecimal, 00 to FF");
                       bad = true;
                       return false;
                   }
                   // Stop at the first byte too many: the rest of a long input is not read.
                   if (count == TABLE_SIZE)
                   {
                       Fail(err,
                            "the table has more than 24 bytes: expected 24, one for each register 00 to 17");
                       bad = true;
                       return false;
                   }
                   bytes[static_cast<size_t>(count++)] = static_cast<std::uint8_t>(*value);
                   return true;
               });
    if (bad)
        return std::nullopt;
    if (count != TABLE_SIZE)
    {
        Fail(err, "the table has " + std::to_string(count) +
                      " bytes: expected 24, one for each register 00 to 17");
        return std::nullopt;
    }
    return bytes;
}

// Applies the writes of --writes to registers that start at 0; writes to registers 24 to 31 go to
// `unknownWrites`. On bad input writes the message and returns none.
std::optional<VDPSetup::Bytes> ReadWrites(const std::vector<std::string>& operands, std::istream& in,
                                          std::vector<int>& unknownWrites, std::ostream& err)
{
    VDPSetup::Bytes bytes{};
    bool bad = false;
    int index = 0;
    auto apply = [&](std::uint32_t word)
    {
        // A register write is 10 in the top two bits, the register in bits 12..8, the value in 7..0.
        if ((word & 0xC000u) != 0x8000u)
            return false;
        const int reg = static_cast<int>((word >> 8) & 0x1Fu);
        if (reg < TABLE_SIZE)
            bytes[static_cast<size_t>(reg)] = static_cast<std::uint8_t>(word & 0xFFu);
        else
            unknownWrites.push_back(reg);
        return true;
    };
    ReadTokens(operands, in,
               [&](const std::string& token)
               {
                   ++index;
                   size_t digits = 0;
                   const std::optional<std::uint32_t> value = ParseHex(token, 0xFFFFFFFFu, &digits);
                   // Up to four digits are one word; five to eight, a long word of two writes.
                   const bool ok = value && digits <= 8 &&
                                   (digits <= 4 ? apply(*value) : apply(*value >> 16) && apply(*value & 0xFFFFu));
                   if (!ok)
                   {
                       Fail(err, "write " + std::to_string(index) + " '" + Shown(token) +
                                     "': expected a register write in hexadecimal, $8000 to $BFFF, or two "
                                     "of them as one long word");
                       bad = true;
                   }
                   return ok;
               });
    if (bad)
        return std::nullopt;
    if (index == 0)
    {
        Fail(err, "no register writes: expected at least one, $8000 to $BFFF");
        return std::nullopt;
    }
    return bytes;
}

// The twenty known registers as --table shows them: one block each, a blank line between.
void WriteRegisterBlocks(const VDPSetup::Bytes& bytes, std::ostream& out)
{
    VDPRegisterSet registers;
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
    {
        if (index > 0)
            out << '\n';
        VDPRegInfo& reg = registers[index];
        WriteBlock(reg, bytes[static_cast<size_t>(reg.m_number)], out);
    }
}

struct Options
{
    bool layout = false;
    bool check = false;
    bool json = false;
    enum
    {
        One,
        Table,
        Writes
    } source = One;
    std::vector<std::string> operands;
};
} // namespace

int RunDecodeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err)
{
    Options options;
    bool optionsEnded = false;
    for (const std::string& arg : args)
    {
        // Options are words that start with "--"; a lone "-" (standard input) and negative numbers
        // are operands, so that a bad value is reported as a value.
        const bool isOption = !optionsEnded && (arg.rfind("--", 0) == 0 || arg == "-h");
        if (!isOption)
        {
            options.operands.push_back(arg);
            continue;
        }
        if (arg == "--")
            optionsEnded = true;
        else if (arg == "--help" || arg == "-h")
        {
            out << USAGE;
            return DECODE_OK;
        }
        else if (arg == "--version")
        {
            out << "vdpdecode " << HALVEX_VERSION << '\n';
            return DECODE_OK;
        }
        else if (arg == "--layout")
            options.layout = true;
        else if (arg == "--check")
            options.check = true;
        else if (arg == "--json")
            options.json = true;
        else if (arg == "--table" || arg == "--writes")
        {
            if (options.source != Options::One)
                return Fail(err, "give the registers once: --table or --writes; see --help");
            options.source = arg == "--table" ? Options::Table : Options::Writes;
        }
        else
            return Fail(err, "unrecognized option '" + Shown(arg) + "'; see --help");
    }

    if (options.source == Options::One)
    {
        if (options.layout || options.check || options.json)
            return Fail(err, "--layout, --check and --json need a whole register set: --table or --writes");
        if (options.operands.empty())
            return Fail(err, "missing REGISTER (argument 1): expected a register number in hexadecimal, or "
                             "--table; see --help");
        return DecodeOne(options.operands, out, err);
    }

    std::vector<int> unknownWrites;
    const std::optional<VDPSetup::Bytes> bytes = options.source == Options::Table
                                                     ? ReadTable(options.operands, in, err)
                                                     : ReadWrites(options.operands, in, unknownWrites, err);
    if (!bytes)
        return DECODE_BAD_INPUT;

    const VDPSetup setup(*bytes);
    const std::vector<VDPSetup::Report> findings = setup.Findings(unknownWrites);
    if (options.json)
        WriteJson(setup, findings, out);
    else if (!options.layout && !options.check)
        WriteRegisterBlocks(*bytes, out);
    else
    {
        if (options.layout)
            WriteLayout(setup, out);
        if (options.layout && options.check)
            out << '\n';
        if (options.check)
            WriteFindings(setup, findings, out);
    }

    if (options.check)
        for (const VDPSetup::Report& report : findings)
            if (VDPSetup::LevelOf(report.finding) == VDPSetup::Level::Error)
                return DECODE_FAILED;
    return DECODE_OK;
}
