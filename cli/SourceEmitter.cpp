/*
 * Turns register values into pasteable text. ParseEmitFormat maps a format name to the enum, and
 * WriteSource then prints either the whole set as one comma-separated row or one write per
 * requested register, with the comment text coming from RegisterSummary.
 */
#include "cli/SourceEmitter.h"

#include "cli/SetupReport.h"
#include "registers/NumberText.h"
#include "registers/SetupNames.h"

#include <ostream>

// Names match exactly, case included; any other name, the empty one too, gives nullopt.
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
    // The table ignores `registers`: a byte's position is its register number, so none may be left
    // out.
    if (format == EmitFormat::Table)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            out << (i ? "," : "") << DollarHex(bytes[i], 2);
        out << '\n';
        return;
    }
    for (const int reg : registers)
    {
        // The number is used as an index unchecked, so callers must keep it within the set.
        const unsigned int value = bytes[static_cast<size_t>(reg)];
        // Register 2 holding 0x30 gives 0x8000 | 0x0200 | 0x30 = 0x8230.
        const unsigned int word = 0x8000u | static_cast<unsigned int>(reg) << 8 | value;
        switch (format)
        {
        case EmitFormat::Asm:
            out << "\tdc.w " << DollarHex(word, 4) << " ; R" << HexText(static_cast<unsigned int>(reg), 2)
                << ": " << RegisterSummary(setup, reg, "$") << '\n';
            break;
        case EmitFormat::Gas:
            out << "\t.word 0x" << HexText(word, 4) << " | R" << HexText(static_cast<unsigned int>(reg), 2)
                << ": " << RegisterSummary(setup, reg, "0x") << '\n';
            break;
        case EmitFormat::C:
            out << "VDP_setReg(0x" << HexText(static_cast<unsigned int>(reg), 2) << ", 0x"
                << HexText(value, 2) << "); // " << RegisterSummary(setup, reg, "0x") << '\n';
            break;
        case EmitFormat::Table:
            break;
        }
    }
}
