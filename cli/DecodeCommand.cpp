// The command-line decoder: register values in, the calculator's own texts out.
#include "DecodeCommand.h"

#include "NumberText.h"
#include "VDPRegisterSet.h"

#include <cctype>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>

namespace
{
constexpr int TABLE_SIZE = 24; // an initialisation table has one byte per register number 0 to 23

const char* const USAGE = "Usage: vdpdecode REGISTER VALUE\n"
                          "       vdpdecode --table BYTES...\n"
                          "       vdpdecode --table -\n"
                          "\n"
                          "Shows how the Mega Drive VDP reads a register value: the register, the value and\n"
                          "its description, the same texts as the Torvane window.\n"
                          "\n"
                          "  REGISTER   register number in hexadecimal: 0C, C, $0C or 0x0C\n"
                          "  VALUE      byte in hexadecimal: 81, $81 or 0x81\n"
                          "  --table    24 bytes for registers 00 to 17 in order, separated by blanks\n"
                          "             and/or commas, each with an optional $ or 0x prefix (a dc.b line\n"
                          "             without its directive); - reads them from standard input.\n"
                          "             Registers 06, 08, 09 and 0E are left out of the output.\n"
                          "  --help     shows this text\n"
                          "\n"
                          "Exit status: 0 on success, 2 on bad input (one line on standard error).\n";

// A number in hexadecimal with an optional "$" or "0x" prefix and nothing else; none if the token is
// not one or is larger than `limit`.
std::optional<int> ParseHex(const std::string& token, int limit)
{
    size_t start = 0;
    if (token.size() > 0 && token[0] == '$')
        start = 1;
    else if (token.size() > 1 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        start = 2;
    if (start == token.size())
        return std::nullopt;

    long number = 0;
    for (size_t i = start; i < token.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (!std::isxdigit(c))
            return std::nullopt;
        number = number * 16 + (std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
        if (number > limit)
            return std::nullopt;
    }
    return static_cast<int>(number);
}

// Splits text at blanks, tabs, line ends and commas; empty pieces between separators are dropped.
void SplitTableText(const std::string& text, std::vector<std::string>& tokens)
{
    std::string token;
    for (const char c : text)
    {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c)))
        {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
            continue;
        }
        token += c;
    }
    if (!token.empty())
        tokens.push_back(token);
}

// The caption, the value and the description, one per line, as the window shows them.
void WriteBlock(VDPRegInfo& reg, int value, std::ostream& out)
{
    reg.m_value = static_cast<std::uint8_t>(value);
    out << reg.GetComboLabel().ToStdString() << '\n'
        << '$' << HexText(reg.m_value, 2).ToStdString() << '\n';
    const wxString description = reg.GetDescription();
    if (!description.empty())
        out << description.ToStdString() << '\n';
}

int Fail(std::ostream& err, const std::string& message)
{
    err << "vdpdecode: " << message << '\n';
    return DECODE_BAD_INPUT;
}

int DecodeOne(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() < 2)
        return Fail(err, "missing VALUE (argument 2): expected a byte in hexadecimal, 00 to FF; see --help");
    if (args.size() > 2)
        return Fail(err, "unexpected '" + args[2] + "' (argument 3): expected only REGISTER and VALUE");

    VDPRegisterSet registers;
    const std::optional<int> number = ParseHex(args[0], 0xFF);
    VDPRegInfo* reg = number ? registers.FindNumber(*number) : nullptr;
    if (!reg)
        return Fail(err, "register '" + args[0] +
                             "' (argument 1): expected a register number in hexadecimal, " +
                             registers.DescribeKnownNumbers().ToStdString());

    const std::optional<int> value = ParseHex(args[1], 0xFF);
    if (!value)
        return Fail(err, "value '" + args[1] + "' (argument 2): expected a byte in hexadecimal, 00 to FF");

    WriteBlock(*reg, *value, out);
    return DECODE_OK;
}

int DecodeTable(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> tokens;
    if (args.size() == 1 && args[0] == "-")
    {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SplitTableText(text, tokens);
    }
    else
    {
        for (const std::string& arg : args)
            SplitTableText(arg, tokens);
    }

    std::vector<int> bytes;
    for (const std::string& token : tokens)
    {
        const std::optional<int> value = ParseHex(token, 0xFF);
        if (!value)
            return Fail(err, "table byte " + std::to_string(bytes.size() + 1) + " '" + token +
                                 "': expected a byte in hexadecimal, 00 to FF");
        bytes.push_back(*value);
    }
    if (bytes.size() != TABLE_SIZE)
        return Fail(err, "the table has " + std::to_string(bytes.size()) +
                             " bytes: expected 24, one for each register 00 to 17");

    // Everything is checked before anything is written, so bad input leaves standard output empty.
    VDPRegisterSet registers;
    std::ostringstream blocks;
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
    {
        if (index > 0)
            blocks << '\n';
        VDPRegInfo& reg = registers[index];
        WriteBlock(reg, bytes[static_cast<size_t>(reg.m_number)], blocks);
    }
    out << blocks.str();
    return DECODE_OK;
}
} // namespace

int RunDecodeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err)
{
    if (args.empty())
        return Fail(err,
                    "missing REGISTER (argument 1): expected a register number in hexadecimal, or --table; "
                    "see --help");
    if (args[0] == "--help" || args[0] == "-h")
    {
        out << USAGE;
        return DECODE_OK;
    }
    if (args[0] == "--table")
        return DecodeTable({args.begin() + 1, args.end()}, in, out, err);
    return DecodeOne(args, out, err);
}
