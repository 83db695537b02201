// The lines of 68000 assembler source as statements: which dialect the file is in, where its comments
// are, and each statement's label, operation, size and operands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class AssemblerDialect
{
    Motorola,     // asm68k, SNASM, vasm, AS, Devpac: ; comments, $hex, ! for OR
    Gnu,          // GNU as: | and /* */ comments, ; between statements, %-prefixed registers
    GnuBitwiseOr, // GNU as run with --bitwise-or, as Mega Drive projects build: | is OR, not a comment
};

// GNU as is told apart by its dot directives (in the operation's place, not a label's) and its
// %-prefixed registers in the code, never by what a comment holds; --bitwise-or by a | that stands
// where a comment cannot start (inside parentheses, between two operands, before the rest of an
// instruction).
AssemblerDialect DetectAssemblerDialect(std::string_view text);

// The code of a line without its comments; in GNU as a line may hold several statements, split at
// `;`. `inComment` carries a /* */ comment of GNU as over line ends.
void SplitCode(std::string_view line, AssemblerDialect dialect, bool& inComment,
               std::vector<std::string_view>& statements);

// The first | of a statement's code (GNU as without --bitwise-or) that SplitCode kept as OR because it
// is glued between two operands outside parentheses, where GNU as would start a comment: the input
// cannot tell which was meant. npos when there is none.
size_t FindGluedOrBar(std::string_view code);

struct AsmStatement
{
    std::string_view label;
    std::string op;          // lower case, without the size: "move", "dc", ".word"; "" for none
    std::string_view opText; // the operation as written, with its size: "WREG.w"
    char size = 0;           // 'b', 'w', 'l', 's' from ".w" and the like; 0 for none
    std::string_view operands;
    bool definesConstant = false; // NAME equ|set|= EXPR: `label` is the name, `operands` the value
    bool isSet = false;           // a `set` (or `=`): the value may change further down
};

AsmStatement ParseAsmStatement(std::string_view code);

bool IsAsmIdentifier(std::string_view text);

// The 68000's instructions and the directives of the common assemblers: an operation that is neither
// is a call of a macro.
bool IsKnownInstruction(const std::string& op);
bool IsKnownDirective(const std::string& op);

// The size in bytes of a data list's values (dc.b 1, dc.w 2, dc.l 4 and their spellings), or 0.
int DataListSize(const std::string& op, char size);
