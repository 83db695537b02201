#include "cli/SourceEmitter.h"

#include "cli/SetupReport.h"
#include "registers/SetupNames.h"

#include <cstdio>
#include <ostream>

std::optional<EmitFormat> ParseEmitFormat(const std::string& name)
{
    if (name == "asm")
        return EmitFormat::Asm;
    if (name == "gas")
        return EmitFormat::Gas;
    if (name == "c")
        return EmitFormat::C;
    if (name == "table")
        return EmitFormat::Table;
    return std::nullopt;
}

void WriteSource(const VDPSetup& setup, EmitFormat format, const std::vector<int>& registers,
                 std::ostream& out)
{
    const VDPSetup::Bytes& bytes = setup.Registers();
    char text[64];
    if (format == EmitFormat::Table)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            std::snprintf(text, sizeof text, "%s$%02X", i ? "," : "", bytes[i]);
            out << text;
        }
        out << '\n';
        return;
    }
    for (const int reg : registers)
    {
        const unsigned int value = bytes[static_cast<size_t>(reg)];
        const unsigned int word = 0x8000u | static_cast<unsigned int>(reg) << 8 | value;
        switch (format)
        {
        case EmitFormat::Asm:
            std::snprintf(text, sizeof text, "\tdc.w $%04X ; R%02X: ", word, static_cast<unsigned int>(reg));
            out << text << RegisterSummary(setup, reg, "$") << '\n';
            break;
        case EmitFormat::Gas:
            std::snprintf(text, sizeof text, "\t.word 0x%04X | R%02X: ", word,
                          static_cast<unsigned int>(reg));
            out << text << RegisterSummary(setup, reg, "0x") << '\n';
            break;
        case EmitFormat::C:
            std::snprintf(text, sizeof text, "VDP_setReg(0x%02X, 0x%02X); // ",
                          static_cast<unsigned int>(reg), value);
            out << text << RegisterSummary(setup, reg, "0x") << '\n';
            break;
        case EmitFormat::Table:
            break;
        }
    }
}
