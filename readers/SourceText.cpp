// What the assembler and C readers share.
#include "SourceText.h"

#include <cctype>

void ForEachLine(std::string_view text, const std::function<void(std::string_view line, int number)>& take)
{
    int number = 0;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        take(line, ++number);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string ToLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::vector<std::string_view> SplitOperands(std::string_view text)
{
    std::vector<std::string_view> operands;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0)
        {
            operands.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    operands.push_back(Trim(text.substr(start)));
    return operands;
}

size_t FindOutsideQuotes(std::string_view text, char c)
{
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (quote)
        {
            if (text[i] == quote)
                quote = 0;
            continue;
        }
        if (text[i] == c)
            return i;
        if (text[i] == '"' || text[i] == '\'')
            quote = text[i];
    }
    return std::string_view::npos;
}

bool IsIdentifier(std::string_view text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front())))
        return false;
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '@' && c != '?')
            return false;
    return true;
}

SourceSymbols::SourceSymbols(const std::map<std::string, std::int64_t>& defines, NumberSyntax syntax)
    : m_defines(defines), m_syntax(syntax)
{
}

void SourceSymbols::DeclareLabel(std::string_view name)
{
    m_labels.emplace(name);
}

void SourceSymbols::DeclareConstant(std::string_view name, std::string_view expression)
{
    m_forward.emplace(std::string(name), std::string(expression));
}

void SourceSymbols::Define(std::string_view name, std::string_view expression)
{
    m_current[std::string(name)] = Evaluate(expression);
}

ExpressionValue SourceSymbols::Evaluate(std::string_view expression) const
{
    return EvaluateExpression(expression, m_syntax, [this](const std::string& name) { return Lookup(name); });
}

SymbolValue SourceSymbols::Lookup(const std::string& name) const
{
    // The source's own definitions win over -D, as a compiler lets a #define win over its -D. A
    // constant whose definition cannot be evaluated passes on why, so that the use names the name
    // really missing (`PLANE equ BASE+$2000` without BASE names BASE).
    auto fromValue = [](const ExpressionValue& value)
    {
        if (value.kind == ExpressionValue::Number)
            return SymbolValue{SymbolValue::Constant, value.value, {}, {}};
        if (value.kind == ExpressionValue::Address)
            return SymbolValue{SymbolValue::Address, 0, {}, {}};
        return SymbolValue{SymbolValue::Failed, 0, value.token, value.message};
    };
    if (const auto current = m_current.find(name); current != m_current.end())
        return fromValue(current->second);
    SymbolValue forwardFailure;
    if (const auto forward = m_forward.find(name); forward != m_forward.end() && m_depth < 32)
    {
        ++m_depth;
        const SymbolValue value = fromValue(Evaluate(forward->second));
        --m_depth;
        if (value.kind != SymbolValue::Failed)
            return value;
        forwardFailure = value;
    }
    if (const auto define = m_defines.find(name); define != m_defines.end())
        return {SymbolValue::Constant, define->second, {}, {}};
    if (m_labels.count(name))
        return {SymbolValue::Address, 0, {}, {}};
    return forwardFailure;
}

void AddWrites(std::int64_t value, int sizeBytes, int line, std::vector<RegisterWrite>& writes)
{
    auto addWord = [&](std::uint32_t word)
    {
        if (word >= 0x8000u && word <= 0x9FFFu)
            writes.push_back({line, static_cast<std::uint16_t>(word)});
    };
    const auto bits = static_cast<std::uint32_t>(value & 0xFFFFFFFF);
    if (sizeBytes == 4)
        addWord(bits >> 16);
    addWord(bits & 0xFFFFu);
}

void ByteRuns::Add(std::uint8_t byte, int line)
{
    // Past the largest table a run is no table: its bytes need not be kept.
    if (m_length < static_cast<size_t>(SOURCE_TABLE_MAX))
        m_run.push_back({line, static_cast<std::uint16_t>(0x8000u | m_length << 8 | byte)});
    ++m_length;
}

void ByteRuns::Break()
{
    const bool fits = m_length >= static_cast<size_t>(SOURCE_TABLE_MIN) &&
                      m_length <= static_cast<size_t>(SOURCE_TABLE_MAX);
    if (fits && !m_spoilt && m_taken.empty())
        m_taken = m_run;
    m_run.clear();
    m_length = 0;
    m_spoilt = false;
}

void ByteRuns::Spoil()
{
    m_spoilt = true;
}

void ByteRuns::Finish(SourceRegisters& registers)
{
    Break();
    if (!registers.writes.empty() || m_taken.empty())
        return;
    registers.writes = m_taken;
    registers.isTable = true;
}
