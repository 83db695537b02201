// What the assembler and C readers share: the input as lines, the commas of an operand list, the
// constants and labels a source defines, and how a value found in a list becomes register writes.
#pragma once

#include "Expression.h"
#include "SourceRegisters.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Calls `take` with each line (without its line end, CR LF or LF) and its 1-based number.
void ForEachLine(std::string_view text, const std::function<void(std::string_view line, int number)>& take);

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);

// Splits at the commas outside parentheses and quotes.
std::vector<std::string_view> SplitOperands(std::string_view text);

// The first position of `c` outside quotes, or npos.
size_t FindOutsideQuotes(std::string_view text, char c);

bool IsIdentifier(std::string_view text);

// Constants as the source defines them, line by line, plus those given on the command line and the
// source's labels (addresses, never register values). A constant defined further down the input can
// be used before its definition, as assemblers allow.
class SourceSymbols
{
public:
    SourceSymbols(const std::map<std::string, std::int64_t>& defines, NumberSyntax syntax);

    // The first pass: every label, and each constant's first definition.
    void DeclareLabel(std::string_view name);
    void DeclareConstant(std::string_view name, std::string_view expression);
    // The second pass: a definition as it comes, which later lines see.
    void Define(std::string_view name, std::string_view expression);

    ExpressionValue Evaluate(std::string_view expression) const;

private:
    SymbolValue Lookup(const std::string& name) const;

    std::map<std::string, std::int64_t> m_defines;
    NumberSyntax m_syntax;
    std::set<std::string> m_labels;
    std::map<std::string, std::string> m_forward; // first definitions, evaluated when used
    std::map<std::string, ExpressionValue> m_current;
    mutable int m_depth = 0;
};

// Register writes from one value of a list: a word from $8000 to $9FFF is one, a long word's two
// halves are looked at one by one (high first), anything else is skipped.
void AddWrites(std::int64_t value, int sizeBytes, int line, std::vector<RegisterWrite>& writes);

// Collects runs of byte values and keeps the first of 19 to 24 bytes.
class ByteRuns
{
public:
    void Add(std::uint8_t byte, int line);
    void Break(); // anything else between two byte lists ends a run
    void Spoil(); // a value that is no constant: the run cannot be a table
    void Finish(SourceRegisters& registers);

private:
    std::vector<RegisterWrite> m_run; // each byte as the write to its register
    size_t m_length = 0;
    bool m_spoilt = false;
    std::vector<RegisterWrite> m_taken;
};
