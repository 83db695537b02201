// The names a source defines. Forward definitions are resolved depth first with a stack of their
// own, so that a chain of thousands of constants costs neither the machine stack nor more than one
// evaluation each.
#include "readers/source/SymbolTable.h"

SymbolValue SymbolFromValue(const ExpressionValue& value)
{
    SymbolValue symbol;
    switch (value.kind)
    {
    case ExpressionValue::Number:
        symbol.kind = SymbolValue::Constant;
        symbol.value = value.value;
        break;
    case ExpressionValue::Address:
        symbol.kind = SymbolValue::Address;
        break;
    case ExpressionValue::Unknown:
        symbol.kind = SymbolValue::Unknown;
        symbol.unknown = value.unknown;
        symbol.commandWord = value.commandWord;
        break;
    case ExpressionValue::Error:
        symbol.kind = SymbolValue::Failed;
        symbol.token = value.token;
        symbol.message = value.message;
        break;
    }
    return symbol;
}

SymbolTable::SymbolTable(const std::map<std::string, std::int64_t>& defines, NumberSyntax syntax)
    : m_defines(defines), m_syntax(syntax)
{
}

void SymbolTable::DeclareLabel(std::string_view name)
{
    m_labels.emplace(name);
}

void SymbolTable::DeclareConstant(std::string_view name, std::string_view expression)
{
    // The first definition counts; a later one of the same name builds nothing.
    const auto [entry, added] = m_forward.try_emplace(std::string(name));
    if (added)
        entry->second.expression = std::string(expression);
}

const std::string* SymbolTable::Definition(const std::string& name) const
{
    const auto found = m_forward.find(name);
    return found == m_forward.end() ? nullptr : &found->second.expression;
}

void SymbolTable::Define(std::string_view name, std::string_view expression)
{
    std::string key(name);
    // A constant's own first definition is the one already resolved for the lines above it: its value
    // stays with the declaration, which Lookup reads once no other definition stands in its way.
    if (const auto forward = m_forward.find(key);
        forward != m_forward.end() && forward->second.expression == expression)
    {
        Resolve(*forward);
        if (!m_current.empty())
            m_current.erase(key);
        return;
    }
    SymbolValue value = SymbolFromValue(Evaluate(expression));
    m_current[std::move(key)] = std::move(value);
}

void SymbolTable::DefineValue(std::string_view name, std::int64_t value)
{
    SymbolValue symbol;
    symbol.kind = SymbolValue::Constant;
    symbol.value = value;
    m_current[std::string(name)] = symbol;
}

void SymbolTable::Undefine(const std::string& name)
{
    m_current.erase(name);
    m_forward.erase(name);
}

void SymbolTable::StartOver()
{
    m_current.clear();
    for (auto& entry : m_forward)
    {
        entry.second.state = Forward::Unevaluated;
        entry.second.value = {};
        entry.second.names.clear();
        entry.second.next = 0;
    }
}

ExpressionValue SymbolTable::Evaluate(std::string_view expression, const EvaluateOptions& options) const
{
    return EvaluateExpression(
        expression, m_syntax, [this](const std::string& name) { return Lookup(name); }, options);
}

bool SymbolTable::IsDefined(const std::string& name) const
{
    return m_current.count(name) || m_forward.count(name) || m_defines.count(name) || m_labels.count(name);
}

SymbolValue SymbolTable::Lookup(const std::string& name) const
{
    // The source's own definitions win over -D, as a compiler lets a #define win over its -D.
    if (!m_current.empty())
        if (const auto current = m_current.find(name); current != m_current.end())
            return current->second;
    if (const auto forward = m_forward.find(name); forward != m_forward.end())
        return Resolve(*forward);
    return Outside(name);
}

SymbolValue SymbolTable::Outside(const std::string& name) const
{
    SymbolValue symbol;
    if (const auto define = m_defines.find(name); define != m_defines.end())
    {
        symbol.kind = SymbolValue::Constant;
        symbol.value = define->second;
    }
    else if (m_labels.count(name))
        symbol.kind = SymbolValue::Address;
    return symbol;
}

SymbolValue SymbolTable::ForwardLookup(const std::string& name) const
{
    const auto forward = m_forward.find(name);
    if (forward != m_forward.end())
        return forward->second.value;
    // A name given a value where it stands (an enum constant, a set) serves a constant that uses it.
    if (!m_current.empty())
        if (const auto current = m_current.find(name); current != m_current.end())
            return current->second;
    return Outside(name);
}

const SymbolValue& SymbolTable::Resolve(ForwardEntry& entry) const
{
    Forward& root = entry.second;
    if (root.state == Forward::Done)
        return root.value;

    std::vector<std::pair<const std::string*, Forward*>> stack;
    root.state = Forward::OnStack;
    stack.emplace_back(&entry.first, &root);
    while (!stack.empty())
    {
        Forward& top = *stack.back().second;
        if (top.state == Forward::OnStack && top.next == 0 && top.names.empty())
            top.names = NamesIn(top.expression, m_syntax);
        bool descended = false;
        while (top.state == Forward::OnStack && top.next < top.names.size())
        {
            const auto dependency = m_forward.find(top.names[top.next++]);
            if (dependency == m_forward.end() || dependency->second.state == Forward::Done)
                continue;
            if (dependency->second.state == Forward::OnStack)
            {
                // A cycle: every constant on it is defined through itself.
                size_t from = 0;
                while (stack[from].second != &dependency->second)
                    ++from;
                std::string path;
                for (size_t i = from; i < stack.size(); ++i)
                    path += *stack[i].first + " -> ";
                path += dependency->first;
                for (size_t i = from; i < stack.size(); ++i)
                {
                    Forward& member = *stack[i].second;
                    member.state = Forward::Done;
                    member.value.kind = SymbolValue::Failed;
                    member.value.token = *stack[i].first;
                    member.value.message = "defined through itself: " + path;
                }
                break;
            }
            dependency->second.state = Forward::OnStack;
            stack.emplace_back(&dependency->first, &dependency->second);
            descended = true;
            break;
        }
        if (descended)
            continue;
        if (top.state != Forward::Done)
        {
            top.value = SymbolFromValue(EvaluateExpression(
                top.expression, m_syntax, [this](const std::string& n) { return ForwardLookup(n); }));
            top.state = Forward::Done;
            top.names.clear();
            top.names.shrink_to_fit();
        }
        stack.pop_back();
    }
    return root.value;
}
