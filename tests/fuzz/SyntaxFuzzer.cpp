// libFuzzer's entry into the assembler's statements on their own: the dialect told from the input, each
// line split into the code of its statements in every dialect (a /* */ comment carried over lines), and
// each statement read as label, operation, size and operands.
#include "readers/source/AssemblerSyntax.h"
#include "readers/source/SourceText.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
// Whether `part` is a piece of `whole` (the statements and their parts are views into the line).
bool Within(std::string_view part, std::string_view whole)
{
    if (part.empty())
        return true;
    const auto* begin = whole.data();
    return part.data() >= begin && part.data() + part.size() <= begin + whole.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DetectAssemblerDialect(text);
    std::vector<std::string_view> statements;
    for (const AssemblerDialect dialect :
         {AssemblerDialect::Motorola, AssemblerDialect::Gnu, AssemblerDialect::GnuBitwiseOr})
    {
        bool inComment = false;
        ForEachLine(text,
                    [&](std::string_view line, int)
                    {
                        SplitCode(line, dialect, inComment, statements);
                        for (const std::string_view code : statements)
                        {
                            if (!Within(code, line))
                                __builtin_trap();
                            const size_t bar = FindGluedOrBar(code);
                            if (bar != std::string_view::npos && (bar >= code.size() || code[bar] != '|'))
                                __builtin_trap();
                            const AsmStatement statement = ParseAsmStatement(code);
                            if (!Within(statement.label, code) || !Within(statement.operands, code) ||
                                !Within(statement.opText, code))
                                __builtin_trap();
                            // The operation is told in lower case, without its size.
                            for (const char c : statement.op)
                                if (std::isupper(static_cast<unsigned char>(c)))
                                    __builtin_trap();
                            if (statement.size != 0 && statement.size != 'b' && statement.size != 'w' &&
                                statement.size != 'l' && statement.size != 's')
                                __builtin_trap();
                            DataListSize(statement.op, statement.size);
                        }
                    });
    }
    return 0;
}
