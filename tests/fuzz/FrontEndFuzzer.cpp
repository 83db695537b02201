// libFuzzer's entry into the assembler's front end on its own (the C preprocessor where the input uses
// it, comments, conditional assembly, macros and repeats), with a reader that takes every statement and
// defines its constants. As the source reader does, it is run twice, the second time replaying the
// first's decisions: both must read the same statements, each at a line of the input.
#include "readers/source/AssemblerFrontEnd.h"
#include "readers/source/SymbolTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
class TakeAll final : public AssemblerFrontEnd::Handler
{
public:
    TakeAll(const std::map<std::string, std::int64_t>& defines, int lines)
        : m_symbols(defines, NumberSyntax::Assembler), m_lines(lines)
    {
    }

    void Take(const AsmStatement& statement, int line) override
    {
        // Every statement, and every call that expanded it, stands on a line of the input.
        const StatementPlace place = Place();
        if (line < 1 || line > m_lines || place.line < 1 || place.line > m_lines)
            __builtin_trap();
        for (const MacroCall& call : place.calls)
            if (call.line < 1 || call.line > m_lines || call.name.empty())
                __builtin_trap();
        if (statement.definesConstant)
        {
            m_symbols.DeclareConstant(statement.label, statement.operands);
            m_symbols.Define(statement.label, statement.operands);
        }
        else if (!statement.label.empty())
            m_symbols.DeclareLabel(statement.label);
        taken.push_back(std::to_string(line) + ":" + std::to_string(place.line) + ":" +
                        std::string(statement.label) + ":" + statement.op + ":" +
                        std::string(statement.operands));
    }

    ExpressionValue Evaluate(std::string_view expression) override { return m_symbols.Evaluate(expression); }
    bool IsDefined(const std::string& name) override { return m_symbols.IsDefined(name); }
    bool Failed() const override { return false; }

    std::vector<std::string> taken;

private:
    SymbolTable m_symbols;
    int m_lines;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const AssemblerDialect dialect = DetectAssemblerDialect(text);
    const std::map<std::string, std::int64_t> defines = {{"PAL", 1}, {"X", 0}};
    AssemblerFrontEnd::Decisions decisions;
    TakeAll first(defines, lines);
    ReadError error;
    if (!AssemblerFrontEnd(text, dialect, defines).Run(first, decisions, error))
    {
        // An error says what and where.
        if (error.message.empty() || error.line < 0 || error.line > lines)
            __builtin_trap();
        return 0;
    }
    decisions.replay = true;
    TakeAll second(defines, lines);
    ReadError replayed;
    if (!AssemblerFrontEnd(text, dialect, defines).Run(second, decisions, replayed) ||
        second.taken != first.taken)
        __builtin_trap();
    return 0;
}
