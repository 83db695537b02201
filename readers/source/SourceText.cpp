// What the assembler and C readers share.
#include "readers/source/SourceText.h"

#include <algorithm>

void ForEachLine(std::string_view text, const std::function<void(std::string_view line, int number)>& take)
{
    ForEachLineWhile(text,
                     [&take](std::string_view line, int number)
                     {
                         take(line, number);
                         return true;
                     });
}

void ForEachLineWhile(std::string_view text,
                      const std::function<bool(std::string_view line, int number)>& take)
{
    int number = 0;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!take(line, ++number) || end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string_view Trim(std::string_view text)
{
    // The C locale's blanks, tested inline: this runs for every statement of a large file.
    auto blank = [](char c)
    { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string ToLower(std::string_view text)
{
    // The C locale's lower case, tested inline as Trim does: A to Z, nothing else.
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::vector<std::string_view> SplitOperands(std::string_view text)
{
    std::vector<std::string_view> operands;
    operands.reserve(4); // room for most lists and every instruction, allocated once
    OperandScan scan;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (scan.InString(c))
            continue;
        if (c == ',' && scan.depth == 0)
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
    // The C locale's letters and digits, tested inline.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto nameChar = [&digit](char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || digit(c) || c == '_' || c == '.' ||
               c == '@' || c == '?';
    };
    if (text.empty() || digit(text.front()))
        return false;
    for (const char c : text)
        if (!nameChar(c))
            return false;
    return true;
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

    if (!m_pairsValid)
        return;
    if (m_pairHigh < 0)
    {
        // The first byte of a pair: a write to registers 00 to 17, above the one before.
        const int reg = byte - 0x80;
        if (reg < 0 || reg > 0x17 || reg <= m_lastRegister)
        {
            m_pairsValid = false;
            return;
        }
        m_pairHigh = byte;
        m_pairLine = line;
        m_lastRegister = reg;
        return;
    }
    m_pairs.push_back({m_pairLine, static_cast<std::uint16_t>(m_pairHigh << 8 | byte)});
    m_pairHigh = -1;
}

void ByteRuns::EndTableRun()
{
    const bool fits = m_length >= static_cast<size_t>(SOURCE_TABLE_MIN) &&
                      m_length <= static_cast<size_t>(SOURCE_TABLE_MAX);
    if (fits && !m_spoilt)
    {
        if (m_taken.empty())
            m_taken = m_run;
    }
    m_run.clear();
    m_length = 0;
    m_spoilt = false;
}

void ByteRuns::Label()
{
    EndTableRun();
}

void ByteRuns::Break(std::vector<RegisterWrite>& writes)
{
    EndTableRun();
    // Three pairs at least, none left half: a list of command words.
    if (m_pairsValid && m_pairHigh < 0 && m_pairs.size() >= 3)
        writes.insert(writes.end(), m_pairs.begin(), m_pairs.end());
    m_pairs.clear();
    m_pairHigh = -1;
    m_lastRegister = -1;
    m_pairsValid = true;
}

void ByteRuns::Spoil()
{
    m_spoilt = true;
    m_pairsValid = false;
    m_pairs.clear();
}

void ByteRuns::Finish(SourceRegisters& registers)
{
    Break(registers.writes);
    if (m_taken.empty())
        return;
    if (!registers.writes.empty())
    {
        m_unusedTableLine = m_taken.front().line;
        return;
    }
    registers.writes = m_taken;
    registers.isTable = true;
}

void SourceNotes::Add(int line, std::string text)
{
    if (m_notes.size() < SOURCE_NOTE_LIMIT)
        m_notes.push_back({line, std::move(text)});
    else
        ++m_left;
}

std::vector<SourceNote> SourceNotes::Finish()
{
    std::stable_sort(m_notes.begin(), m_notes.end(),
                     [](const SourceNote& a, const SourceNote& b) { return a.line < b.line; });
    if (m_left)
        m_notes.push_back({0, std::to_string(m_left) + " more notes like these are left out"});
    return std::move(m_notes);
}

std::string Quoted(std::string_view text)
{
    constexpr size_t LIMIT = 60;
    if (text.size() <= LIMIT)
        return std::string(text);
    return std::string(text.substr(0, LIMIT)) + "...";
}
