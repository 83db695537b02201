// Register sets straight from source: the reader chosen by what the code looks like.
#include "readers/source/SourceReader.h"

#include "readers/source/AssemblerSource.h"
#include "readers/source/CSource.h"

#include <string>

namespace
{
// What was seen and passed over, for the message that nothing was found.
std::string Skipped(const SkippedCounts& counts)
{
    std::string text;
    auto add = [&text](int count, const char* one, const char* many)
    {
        if (count == 0)
            return;
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
    };
    add(counts.undefinedMacroCalls, "call of a macro not defined here", "calls of macros not defined here");
    add(counts.outsideNames, "operand naming what is defined nowhere here",
        "operands naming what is defined nowhere here");
    add(counts.unknownStores, "store of a data register whose value is not known here",
        "stores of data registers whose values are not known here");
    add(counts.unknownPortStores, "register write of a value not known here",
        "register writes of values not known here");
    add(counts.otherAssignments, "C assignment not through the control port",
        "C assignments not through the control port");
    return text;
}
} // namespace

SourceReadResult ReadSource(std::string_view text, const SourceOptions& options)
{
    // UTF-8's byte order mark, which editors on Windows write, is no part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // UTF-16 (its byte order mark, or ASCII with a zero byte beside each character) is read by no
    // assembler or compiler of this code: refused, rather than read as nothing.
    const bool utf16Mark = text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF";
    auto asciiBeside = [](char a, char b)
    {
        const char c = a == '\0' ? b : a;
        return (a == '\0') != (b == '\0') && (c == '\t' || c == '\n' || c == '\r' || (c >= ' ' && c < 0x7F));
    };
    const bool zeroBytes = text.size() >= 4 && asciiBeside(text[0], text[1]) && asciiBeside(text[2], text[3]);
    if (utf16Mark || zeroBytes)
        return {
            std::nullopt,
            {0,
             {},
             "the file is UTF-16 text, which no assembler or compiler of this code reads: save it as UTF-8"}};
    SourceReadResult result =
        LooksLikeC(text) ? ReadCSource(text, options) : ReadAssemblerSource(text, options);
    if (result.registers && result.registers->writes.empty() && result.registers->uncertain.empty())
    {
        std::string message =
            "no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move or "
            "VDP_setReg, and no table of 19 to 24 dc.b bytes";
        const std::string skipped = Skipped(result.registers->skipped);
        if (!skipped.empty())
            message += "; passed over: " + skipped;
        // Where nothing was counted as passed over, what the reader noted may be why (an include not
        // followed, code after end, a branch not decided): the first note is said with the refusal,
        // which would otherwise hide it.
        const std::vector<SourceNote>& notes = result.registers->notes;
        // The note of what the code did that could not be followed says more than an include's.
        auto said = notes.begin();
        for (auto n = notes.begin(); n != notes.end(); ++n)
            if (n->text.rfind("`include", 0) != 0 && n->text.rfind("`.include", 0) != 0)
            {
                said = n;
                break;
            }
        if (skipped.empty() && !notes.empty())
            message += "; " + (said->line > 0 ? "line " + std::to_string(said->line) + ": " : "") + said->text +
                       (notes.size() > 1 ? " (and " + std::to_string(notes.size() - 1) +
                                               (notes.size() == 2 ? " more note)" : " more notes)")
                                         : "");
        return {std::nullopt, {0, {}, message}};
    }
    return result;
}
