// A finding in words: its code and its sentence with the report's particulars filled in.
#include "registers/Findings.h"

#include "registers/NumberText.h"
#include "registers/SetupNames.h"

namespace
{

struct FindingText
{
    const char* code;
    const char* sentence;
};

const FindingText FINDING_TEXTS[] = {
#define VDP_FINDING(name, code, level, sentence) {code, sentence},
#include "registers/Findings.def"
#undef VDP_FINDING
};

const FindingText& TextOf(VDPSetup::Finding finding)
{
    return FINDING_TEXTS[static_cast<size_t>(finding)];
}

// What a placeholder of the sentences stands for in this report.
std::string Particular(const std::string& name, const VDPSetup& setup, const VDPSetup::Report& report)
{
    if (name == "table")
        return TableName(report.table);
    if (name == "other")
        return TableName(report.otherTable);
    if (name == "range")
        return DollarHex(report.number, 4) + "-" + DollarHex(report.end, 4);
    if (name == "unit")
        return report.registers.front() == 0x11 ? "cell" : "line";
    if (name == "number")
        return std::to_string(report.number);
    if (name == "register")
        return DollarHex(report.number, 2);
    if (name == "dma")
    {
        const VDPSetup::Dma dma = setup.DmaSetup();
        return std::to_string(DmaLength(dma)) + " words from " + DollarHex(dma.source, 6);
    }
    if (name == "hint")
        return HorizontalInterruptNote(setup);
    return "{" + name + "}";
}
} // namespace

const char* FindingCode(VDPSetup::Finding finding)
{
    return TextOf(finding).code;
}

std::string FindingMessage(const VDPSetup& setup, const VDPSetup::Report& report)
{
    const std::string sentence = TextOf(report.finding).sentence;
    std::string message;
    size_t from = 0;
    for (size_t open = sentence.find('{'); open != std::string::npos; open = sentence.find('{', from))
    {
        const size_t close = sentence.find('}', open);
        message += sentence.substr(from, open - from);
        message += Particular(sentence.substr(open + 1, close - open - 1), setup, report);
        from = close + 1;
    }
    return message + sentence.substr(from);
}

std::string HorizontalInterruptNote(const VDPSetup& setup, bool render)
{
    // The counter is loaded from R0A outside the active display and counts down once a line; the
    // interrupt comes when it runs out, at the end of line R0A, and the counter starts again.
    const int count = setup.Registers()[0x0A];
    std::string where;
    if (count == 0)
        where = "at the end of every line";
    else
    {
        where = "at the end of line " + std::to_string(count) + " and every " + std::to_string(count + 1) +
                " lines after";
        // The counter counts the lines of a field: 224 or 240, in interlace too.
        if (setup.IsKnown(0x01))
        {
            const int lines = setup.HeightRows() * 8;
            std::string list;
            int shown = 0;
            for (int line = count; line < lines - 1; line += count + 1)
                list += (shown++ ? ", " : "") + std::to_string(line);
            if (shown > 1)
                where += " (lines " + list + ")";
        }
    }
    if (render)
        return "horizontal interrupts are on (R00 bit 4), " + where +
               ": the registers, scroll or palette the interrupt changes during the frame are not drawn; the "
               "picture shows the values of one moment on every line";
    return "horizontal interrupts are on, " + where +
           ": registers, scroll or palette the interrupt changes during the frame are not known here (a set "
           "holds "
           "one value of each), and --render does not draw them";
}
