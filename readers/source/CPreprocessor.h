// The C preprocessor, as far as register set-up code needs it: comments and line continuations,
// #if/#ifdef/#ifndef/#elif/#else/#endif over the constants known so far and -D, #define and #undef of
// object-like and function-like macros. Object-like macros become constants of the symbol table (so
// that a chain of them is evaluated once each, never expanded into a text that doubles at each
// level); function-like macros are expanded in the text of a statement where they are called.
// #include is not followed (a note says so): the input is read as it stands. It also runs in front of
// assembler source, as GNU as's .S files are built, where strings stay as written and an apostrophe
// that closes nothing is a character of the code.
#pragma once

#include "readers/source/ConditionalBlock.h"
#include "readers/source/SourceRegisters.h"
#include "readers/source/SymbolTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CPreprocessor
{
public:
    struct Macro
    {
        std::vector<std::string> parameters;
        std::map<std::string, size_t, std::less<>> parameterIndex; // each parameter's place
        bool functionLike = false;
        bool variadic = false;
        std::string body;
    };

    // The language of the code around the directives.
    enum class Language
    {
        C,
        Assembler,
    };

    CPreprocessor(std::string_view text, SymbolTable& symbols, Language language = Language::C);

    // Hands each line of code that is compiled (without comments and directives; in C strings emptied)
    // to `take` with its line number. False, with `error` set, when a directive cannot be read.
    // `note` hears of what is passed over (an #include, which is not followed).
    bool Run(const std::function<void(std::string_view code, int line)>& take, ReadError& error,
             const std::function<void(int line, std::string text)>& note = {});

    // Expands the function-like macros called in `text`, and object-like macros where `objects` is
    // set; false when the expansion passes the reader's limit (`error` says so).
    bool Expand(std::string_view text, bool objects, std::string& out, std::string& error) const;

    const Macro* Find(const std::string& name) const;

private:
    // `written` is the directive's line as written, with its strings, for a message.
    bool Directive(std::string_view code, std::string_view written, int line, ReadError& error);
    std::string WithUndefinedNamesNumbered(std::string_view text, std::string& first) const;
    bool Active() const { return m_conditions.empty() || m_conditions.back().active; }
    bool ExpandInto(std::string_view text, bool objects, int depth, std::string& out, std::string& error,
                    std::vector<const Macro*>& expanding) const;
    // Counts `bytes` of text made by an expansion against the budget; false (with `error`) past it.
    bool Spend(size_t bytes, std::string& error) const;

    using Condition = ConditionalBlock;

    std::string_view m_text;
    SymbolTable& m_symbols;
    Language m_language;
    std::map<std::string, Macro, std::less<>> m_macros;
    std::vector<Condition> m_conditions;
    std::function<void(int line, std::string text)> m_note;
    // Every expansion's text counts against one budget as it is made; the bodies of object-like
    // #defines, worked out where they stand even if never used, spend a budget of their own, so that a
    // definition nothing uses never blames the line that comes after it.
    mutable std::uint64_t m_expanded = 0;
    mutable std::uint64_t m_definitionsExpanded = 0;
    mutable std::uint64_t* m_budget = &m_expanded;
};

// How much text macros may expand to in all, and how deep they may nest.
constexpr std::uint64_t C_EXPANSION_LIMIT = 16 * 1024 * 1024;
// The budget of the #define bodies worked out where they stand, which are constants: far less.
constexpr std::uint64_t C_DEFINITION_EXPANSION_LIMIT = 1024 * 1024;
constexpr int C_MACRO_DEPTH_LIMIT = 256;
