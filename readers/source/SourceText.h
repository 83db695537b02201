// What the assembler and C readers share: the input as lines, the commas of an operand list, the
// runs of bytes that may be a table, the notes of what was passed over, and how a value found in a
// list becomes register writes.
#pragma once

#include "readers/source/SourceRegisters.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Calls `take` with each line (without its line end, CR LF or LF) and its 1-based number.
void ForEachLine(std::string_view text, const std::function<void(std::string_view line, int number)>& take);
// The same until `take` returns false.
void ForEachLineWhile(std::string_view text,
                      const std::function<bool(std::string_view line, int number)>& take);

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);

// Splits at the commas outside parentheses and quotes.
std::vector<std::string_view> SplitOperands(std::string_view text);

// The first position of `c` outside quotes, or npos.
size_t FindOutsideQuotes(std::string_view text, char c);

bool IsIdentifier(std::string_view text);

// Register writes from one value of a list: a word from $8000 to $9FFF is one, a long word's two
// halves are looked at one by one (high first), anything else is skipped.
void AddWrites(std::int64_t value, int sizeBytes, int line, std::vector<RegisterWrite>& writes);

// Collects runs of byte values: the first run of 19 to 24 bytes is a register table (a label ends a
// run), and a run of byte pairs whose first bytes are command-word highs in ascending order ($80, $04,
// $81, $74, ...: a machine disassembly's dc.b of a list of command words) is taken as those writes,
// across labels. A string or an address in a run spoils it.
class ByteRuns
{
public:
    void Add(std::uint8_t byte, int line);
    void Label();                                   // ends a table's run, not a list of pairs
    void Break(std::vector<RegisterWrite>& writes); // anything else between two byte lists
    void Spoil();                                   // a string or an address: no table, no pairs
    void Finish(SourceRegisters& registers);
    bool SawTableAfterWrites() const { return m_unusedTableLine != 0; }
    // Whether words that follow would carry on a run as its last bytes: a run of 16 to 23 bytes.
    bool ContinuesWithWords() const
    {
        return !m_spoilt && m_length >= 16 && m_length < static_cast<size_t>(SOURCE_TABLE_MAX);
    }
    int UnusedTableLine() const { return m_unusedTableLine; }

private:
    void EndTableRun();

    std::vector<RegisterWrite> m_run; // each byte as the write to its register
    size_t m_length = 0;
    bool m_spoilt = false;
    std::vector<RegisterWrite> m_taken;
    int m_unusedTableLine = 0;

    std::vector<RegisterWrite> m_pairs; // the pairs so far, as command words
    int m_pairHigh = -1;                // the first byte of a pair waiting for its second, or -1
    int m_lastRegister = -1;
    bool m_pairsValid = true;
    int m_pairLine = 0;
};

// Collects notes up to the limit and counts the rest.
class SourceNotes
{
public:
    void Add(int line, std::string text);
    std::vector<SourceNote> Finish();

private:
    std::vector<SourceNote> m_notes;
    size_t m_left = 0;
};

// A piece of source quoted in a message: at most about 60 characters, the rest cut with "...".
std::string Quoted(std::string_view text);
