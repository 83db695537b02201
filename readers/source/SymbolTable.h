// The names a source defines: its constants (equ, =, set, #define, enum), its labels (addresses, never
// register values) and those given on the command line. A constant may be used above its definition,
// as assemblers allow: its first definition is evaluated when first needed, once, and remembered; a
// definition that leads back to itself is reported as the cycle it is.
#pragma once

#include "readers/source/Expression.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SymbolTable
{
public:
    SymbolTable(const std::map<std::string, std::int64_t>& defines, NumberSyntax syntax);

    // The first pass: every label, and each constant's first definition.
    void DeclareLabel(std::string_view name);
    void DeclareConstant(std::string_view name, std::string_view expression);
    // The second pass: a definition where it stands, which the lines after it see (`set` may change
    // a value on the way).
    void Define(std::string_view name, std::string_view expression);
    void DefineValue(std::string_view name, std::int64_t value);
    // C's #undef: the name means nothing from here on.
    void Undefine(const std::string& name);
    // Forgets the definitions met so far and what was worked out from them, keeping the declarations:
    // for the second pass, which learns the values again in order.
    void StartOver();

    ExpressionValue Evaluate(std::string_view expression, const EvaluateOptions& options = {}) const;
    // Whether anything (a constant, a label or -D) gives the name a meaning.
    bool IsDefined(const std::string& name) const;
    bool IsLabel(const std::string& name) const { return m_labels.count(name) != 0; }

    SymbolValue Lookup(const std::string& name) const;
    // A constant's first definition as written, for a reader that knows the labels' addresses: an
    // equate of label arithmetic (`COUNT equ (End-Start)/2`) is an address here but a number there.
    const std::string* Definition(const std::string& name) const;

private:
    struct Forward
    {
        std::string expression;
        enum State
        {
            Unevaluated,
            OnStack,
            Done,
        } state = Unevaluated;
        SymbolValue value;
        std::vector<std::string> names; // what the expression refers to
        size_t next = 0;                // the next of `names` to resolve
    };

    using ForwardEntry = std::pair<const std::string, Forward>;

    const SymbolValue& Resolve(ForwardEntry& entry) const;
    SymbolValue ForwardLookup(const std::string& name) const;
    SymbolValue Outside(const std::string& name) const; // -D, then labels

    std::map<std::string, std::int64_t> m_defines;
    NumberSyntax m_syntax;
    std::unordered_set<std::string> m_labels;
    mutable std::unordered_map<std::string, Forward> m_forward;
    std::unordered_map<std::string, SymbolValue> m_current;
};

// A symbol's value as the result of evaluating its definition.
SymbolValue SymbolFromValue(const ExpressionValue& value);
