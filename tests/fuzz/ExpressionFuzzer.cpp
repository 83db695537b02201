// libFuzzer's entry into the expression evaluator and the symbol table: the input's last line is an
// expression, the lines before it `NAME EXPRESSION` definitions (which may refer to each other, to
// themselves or to names defined nowhere), evaluated in both notations, as assembler and as C.
#include "readers/source/Expression.h"
#include "readers/source/SourceText.h"
#include "readers/source/SymbolTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
void Check(const ExpressionValue& value)
{
    // An error says what went wrong; a value of names defined nowhere says which.
    if (value.kind == ExpressionValue::Error && value.message.empty())
        __builtin_trap();
    if (value.kind == ExpressionValue::Unknown && value.unknown.empty())
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    ForEachLine(text, [&lines](std::string_view line, int) { lines.push_back(line); });
    const std::string_view expression = lines.empty() ? std::string_view() : lines.back();
    for (const NumberSyntax syntax : {NumberSyntax::Assembler, NumberSyntax::C})
    {
        SymbolTable symbols({{"GIVEN", 0x8100}}, syntax);
        for (size_t i = 0; i + 1 < lines.size(); ++i)
        {
            const std::string_view line = Trim(lines[i]);
            const size_t blank = line.find(' ');
            const std::string_view name = line.substr(0, blank);
            if (!IsIdentifier(name))
                continue;
            const std::string_view definition = blank == std::string_view::npos ? "" : line.substr(blank + 1);
            symbols.DeclareConstant(name, definition);
            if (i % 2 == 1)
                symbols.Define(name, definition); // a `set` worked out where it stands
        }
        Check(symbols.Evaluate(expression));
        EvaluateOptions missingIsZero;
        missingIsZero.missingIsZero = true;
        Check(symbols.Evaluate(expression, missingIsZero));
        Check(EvaluateExpression(expression, syntax, [](const std::string&) { return SymbolValue(); }));
        NamesIn(expression, syntax);
        ParseNumber(expression, syntax);
    }
    return 0;
}
