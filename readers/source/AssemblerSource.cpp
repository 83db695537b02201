// 68000 assembler source. Two passes through the assembler's front end (comments, conditionals,
// macros): the first learns every label and constant, so that a constant may be used above its
// definition; the second takes the writes in order.
#include "readers/source/AssemblerSource.h"

#include "readers/source/AssemblerFrontEnd.h"
#include "readers/source/DataRegisters.h"
#include "readers/source/SourceText.h"
#include "readers/source/SymbolTable.h"
#include "readers/source/run/AsmProgram.h"
#include "readers/source/run/CodeRunner.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace
{
bool Fits(std::int64_t value, int size)
{
    const std::int64_t bits = std::int64_t{8} * size;
    return value >= -(std::int64_t{1} << (bits - 1)) && value < (std::int64_t{1} << bits);
}

const char* SizeName(int size)
{
    return size == 1 ? "byte" : size == 2 ? "word" : "long word";
}

// A CPU register as a destination: a move into it is no store to memory.
bool IsCpuRegister(std::string_view operand)
{
    std::string name = ToLower(Trim(operand));
    if (!name.empty() && name.front() == '%')
        name.erase(0, 1);
    if (name.size() == 2 && (name[0] == 'd' || name[0] == 'a') && name[1] >= '0' && name[1] <= '7')
        return true;
    return name == "sp" || name == "sr" || name == "ccr" || name == "usp";
}

// The names joined in an unknown value, for a message: "VRAM_FG" or "A, B".
std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    std::vector<std::string> seen;
    for (const std::string& name : names)
    {
        bool again = false;
        for (const std::string& s : seen)
            again = again || s == name;
        if (again)
            continue;
        seen.push_back(name);
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

// What a register write needs that is defined nowhere here: a name to give with -D, or a function,
// which -D cannot give.
std::string NeedsMessage(const std::vector<std::string>& unknown, const std::string& names)
{
    for (const std::string& name : unknown)
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "(...)") == 0)
            return "a register write that needs " + names +
                   ", defined nowhere here: a function's value cannot "
                   "be known here";
    return "a register write that needs " + names + ", defined nowhere here; give " +
           (unknown.size() == 1 ? "it with -D " + unknown.front() + "=VALUE" : "them with -D NAME=VALUE");
}

// The first pass: labels and constants, in order, so that conditions see what is defined above them,
// and where each statement sits, so that code can read the file's data by its labels.
class Declarations final : public AssemblerFrontEnd::Handler
{
public:
    Declarations(SymbolTable& symbols, AsmProgram& program) : m_symbols(symbols), m_program(program) {}

    void Take(const AsmStatement& statement, int) override
    {
        m_program.Layout(statement, [this](std::string_view expression) { return m_symbols.Evaluate(expression); });
        if (statement.definesConstant)
        {
            // A constant's first definition serves the conditions below it; only a `set`, which may
            // change, is worked out where it stands.
            m_symbols.DeclareConstant(statement.label, statement.operands);
            if (statement.isSet)
                m_symbols.Define(statement.label, statement.operands);
        }
        else if (!statement.label.empty())
            m_symbols.DeclareLabel(statement.label);
    }

    ExpressionValue Evaluate(std::string_view expression) override { return m_symbols.Evaluate(expression); }
    bool IsDefined(const std::string& name) override { return m_symbols.IsDefined(name); }
    bool Failed() const override { return false; }

private:
    SymbolTable& m_symbols;
    AsmProgram& m_program;
};

// The second pass: the register writes, and notes of what was passed over.
class WriteReader final : public AssemblerFrontEnd::Handler
{
public:
    WriteReader(SymbolTable& symbols, const SourceOptions& options, AsmProgram& program)
        : m_symbols(symbols), m_options(options), m_program(program)
    {
    }

    void Take(const AsmStatement& statement, int line) override
    {
        if (m_failed)
            return;
        m_program.Add(statement, line, line >= m_options.firstLine && line <= m_options.lastLine,
                      [this](const std::string& name) { return m_symbols.Lookup(name); },
                      [this](const std::string& name) { return m_symbols.Definition(name); }, NumberSyntax::Assembler);
        if (statement.definesConstant)
        {
            m_symbols.Define(statement.label, statement.operands);
            return;
        }
        if (!statement.label.empty())
        {
            m_runs.Label();
            m_cpu.Forget(); // a branch may arrive here with other values
        }
        const std::string& op = statement.op;
        if (op.empty())
            return;
        const bool inRange = line >= m_options.firstLine && line <= m_options.lastLine;
        const int listSize = DataListSize(op, statement.size);
        // Words that carry on a run of bytes almost as long as a register table are its last bytes
        // (a start-up table may give the DMA length as dc.w $FFFF).
        const bool wordsOfATable = inRange && listSize > 1 && m_runs.ContinuesWithWords();
        if ((!inRange || listSize != 1) && !wordsOfATable)
            m_runs.Break(PendingWrites());
        if (listSize != 0)
        {
            if (inRange)
                ReadList(statement.operands, listSize, line, wordsOfATable);
            return;
        }
        CloseDataBlock();
        if (IsKnownInstruction(op))
        {
            if (op == "move" && inRange)
                ReadMove(statement, line);
            const std::string refused =
                m_cpu.Follow(statement, [this](std::string_view operand) { return KnownValue(operand); });
            if (!refused.empty())
                Fail(line, std::string(statement.operands), refused);
            return;
        }
        if (IsKnownDirective(op))
            return;
        // Neither an instruction nor a directive: a macro that this input does not define. A word
        // that is no name at all is no statement either (prose, a broken line): passed over.
        if (!IsAsmIdentifier(statement.opText))
            return;
        m_cpu.Forget();
        if (!inRange)
            return;
        ++m_registers.skipped.undefinedMacroCalls;
        auto& call = m_undefinedMacros[op];
        if (call.count++ == 0)
        {
            call.firstLine = line;
            call.name = std::string(statement.opText);
        }
    }

    ExpressionValue Evaluate(std::string_view expression) override { return m_symbols.Evaluate(expression); }
    bool IsDefined(const std::string& name) override { return m_symbols.IsDefined(name); }
    bool Failed() const override { return m_failed; }
    void Note(int line, std::string text) override { m_frontNotes.Add(line, std::move(text)); }

    SourceReadResult Finish()
    {
        if (m_failed && !(m_needed && m_needed->line <= m_error.line))
            return {std::nullopt, m_error};
        if (m_needed)
        {
            // Every name the register writes need, in one message: the first use, then the others.
            ReadError error = *m_needed;
            std::string others;
            for (const std::string& name : m_neededNames)
                if (m_needed->message.find("needs " + name + ",") == std::string::npos &&
                    m_needed->message.find(" " + name + ", defined") == std::string::npos)
                    others += (others.empty() ? "" : ", ") + name;
            if (!others.empty())
                error.message += "; the writes also need " + others;
            return {std::nullopt, error};
        }
        if (m_program.HasCode())
            return Run();
        CloseDataBlock();
        m_runs.Finish(m_registers);
        if (m_runs.SawTableAfterWrites())
            m_shapeNotes.Add(m_runs.UnusedTableLine(),
                        "a run of dc.b bytes that could be the register table is not taken: the input also "
                        "writes registers; give --lines to read the table alone");
        NoteUndefinedMacros();
        for (SourceNote& note : m_shapeNotes.Finish())
            m_notes.Add(note.line, std::move(note.text));
        for (SourceNote& note : m_notes.Finish())
            m_frontNotes.Add(note.line, std::move(note.text));
        m_registers.notes = m_frontNotes.Finish();
        return {std::move(m_registers), {}};
    }

    void NoteUndefinedMacros()
    {
        for (const auto& entry : m_undefinedMacros)
        {
            const UndefinedMacro& call = entry.second;
            m_notes.Add(call.firstLine,
                        "`" + Quoted(call.name) + "` is a macro not defined here; its writes are not taken" +
                            (call.count > 1 ? " (" + std::to_string(call.count) + " calls)" : ""));
        }
    }

    // Code in the lines read: what it writes is what running it sends to the control port. Data is read
    // only by the code that reads it.
    SourceReadResult Run()
    {
        m_program.Finish();
        RunResult run = RunProgram(m_program, m_options.firstLine, m_options.lastLine);
        SourceRegisters registers;
        registers.writes = std::move(run.writes);
        registers.ends = std::move(run.ends);
        registers.uncertain = std::move(run.uncertain);
        // What was passed over is said by the run's notes: the counts of the shapes read are not its.
        NoteUndefinedMacros();
        for (SourceNote& note : m_notes.Finish())
            run.notes.push_back(std::move(note));
        std::stable_sort(run.notes.begin(), run.notes.end(),
                         [](const SourceNote& x, const SourceNote& y) { return x.line < y.line; });
        for (SourceNote& note : run.notes)
            m_frontNotes.Add(note.line, std::move(note.text));
        registers.notes = m_frontNotes.Finish();
        return {std::move(registers), {}};
    }

private:
    struct UndefinedMacro
    {
        std::string name;
        int firstLine = 0;
        int count = 0;
    };

    std::optional<std::int64_t> KnownValue(std::string_view operand) const
    {
        const ExpressionValue value = m_symbols.Evaluate(operand);
        if (value.kind != ExpressionValue::Number)
            return std::nullopt;
        return value.value;
    }

    // A value that should become writes; false when it is no constant here (an address, or names
    // defined nowhere, which are noted or refused).
    bool Value(std::string_view operand, int size, int line, std::int64_t& result)
    {
        const ExpressionValue value = m_symbols.Evaluate(operand);
        switch (value.kind)
        {
        case ExpressionValue::Number:
            if (!Fits(value.value, size))
            {
                Fail(line, std::string(operand), std::string("the value does not fit a ") + SizeName(size));
                return false;
            }
            result = value.value;
            return true;
        case ExpressionValue::Address:
            return false;
        case ExpressionValue::Unknown:
        {
            const std::string names = NameList(value.unknown);
            // Joined to a command word, the names decide a register write: they must be given.
            // The reading goes on, so that one message can name every name the input needs.
            if (value.commandWord)
            {
                if (!m_needed)
                    m_needed = ReadError{line, std::string(operand), NeedsMessage(value.unknown, names)};
                for (const std::string& name : value.unknown)
                    if (std::find(m_neededNames.begin(), m_neededNames.end(), name) == m_neededNames.end())
                        m_neededNames.push_back(name);
                return false;
            }
            ++m_registers.skipped.outsideNames;
            m_notes.Add(line, "`" + Quoted(operand) + "` names " + names +
                                  ", defined nowhere here: taken as an address, not a register write");
            // (a function's value, too, is no write that can be known)
            return false;
        }
        case ExpressionValue::Error:
            if (value.tooLarge)
                Fail(line, std::string(operand), std::string("the value does not fit a ") + SizeName(size));
            else
                Fail(line, value.token.empty() ? std::string(operand) : value.token, value.message);
            return false;
        }
        return false;
    }

    // The writes of consecutive data lists wait until the lists end: a block of numbers in which the
    // command words are not the most (Sega's start-up data, `dc.w $8000, $3FFF, $100` and addresses,
    // where $8000 is a base the code adds to) is data, not a list of writes.
    struct DataBlock
    {
        std::vector<RegisterWrite> writes;
        int commandWords = 0;
        int otherWords = 0;
        int firstLine = 0;
        bool open = false;
    };

    std::vector<RegisterWrite>& PendingWrites() { return m_block.open ? m_block.writes : m_registers.writes; }

    void OpenDataBlock(int line)
    {
        if (m_block.open)
            return;
        m_block = DataBlock();
        m_block.open = true;
        m_block.firstLine = line;
    }

    void CloseDataBlock()
    {
        if (!m_block.open)
            return;
        m_runs.Break(m_block.writes);
        m_block.open = false;
        const int words = m_block.commandWords + m_block.otherWords;
        if (m_block.commandWords > 0 && m_block.commandWords * 2 <= words && !m_block.writes.empty())
        {
            m_shapeNotes.Add(m_block.firstLine, "a block of data lists with " +
                                               std::to_string(m_block.commandWords) + " of " +
                                               std::to_string(words) +
                                               " words like register writes is read as data, not as writes");
            return;
        }
        m_registers.writes.insert(m_registers.writes.end(), m_block.writes.begin(), m_block.writes.end());
    }

    // Counts a list's number for the block's verdict: a word of $8000-$9FFF, or a long word with such a
    // half, is a command; an address command ($40000000-style, to the control port as well) counts as
    // neither; anything else is other data.
    void Tally(std::int64_t value, int size)
    {
        const auto bits = static_cast<std::uint32_t>(value & 0xFFFFFFFF);
        auto isCommand = [](std::uint32_t word) { return word >= 0x8000u && word <= 0x9FFFu; };
        const std::uint32_t high = bits >> 16;
        const std::uint32_t low = bits & 0xFFFFu;
        if (size == 4 && ((high & 0xC000u) == 0x4000u || (high & 0xC000u) == 0xC000u) && (low & 0xFF0Cu) == 0)
            return;
        if (isCommand(low) || (size == 4 && isCommand(high)))
            ++m_block.commandWords;
        else
            ++m_block.otherWords;
    }

    void ReadList(std::string_view operands, int size, int line, bool wordsOfATable)
    {
        OpenDataBlock(line);
        if (operands.empty())
            return Fail(line, std::string(operands), "a list with no values");
        for (const std::string_view operand : SplitOperands(operands))
        {
            if (m_failed)
                return;
            if (!operand.empty() && operand.front() == '"')
            {
                // A string is text, never a register table.
                if (operand.size() < 2 || operand.back() != '"')
                    return Fail(line, std::string(operand), "a string is not closed");
                m_runs.Spoil();
                continue;
            }
            if (size == 1 && operand.size() > 3 && operand.front() == '\'' && operand.back() == '\'')
            {
                m_runs.Spoil(); // 'text' in a byte list is a string too
                continue;
            }
            std::int64_t value = 0;
            if (!Value(operand, size, line, value))
            {
                if (size == 1)
                    m_runs.Spoil();
                continue;
            }
            if (size == 1)
                m_runs.Add(static_cast<std::uint8_t>(value & 0xFF), line);
            else if (wordsOfATable)
                for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
                    m_runs.Add(static_cast<std::uint8_t>(value >> shift & 0xFF), line);
            else
            {
                Tally(value, size);
                AddWrites(value, size, line, m_block.writes);
            }
        }
    }

    void ReadMove(const AsmStatement& statement, int line)
    {
        // A byte store is never a register write, and its operands are not evaluated.
        if (statement.size == 'b')
            return;
        const int size = statement.size == 'l' ? 4 : 2;
        const std::vector<std::string_view> parts = SplitOperands(statement.operands);
        const bool immediate = !parts.empty() && !parts[0].empty() && parts[0].front() == '#';
        if (parts.size() != 2 || parts[1].empty())
        {
            if (immediate)
                Fail(line, std::string(statement.operands), "a move needs a source and a destination");
            return;
        }
        // Only a store to memory can reach the VDP; a move into a register is followed instead, and a
        // store that provably goes elsewhere (the stack, the data port) is no register write.
        if (IsCpuRegister(parts[1]) || !MayBeControlPort(parts[1]))
            return;
        if (immediate)
        {
            std::int64_t value = 0;
            if (Value(Trim(parts[0].substr(1)), size, line, value))
                AddWrites(value, size, line, m_registers.writes);
            return;
        }
        const int reg = DataRegisters::DataRegister(parts[0]);
        if (reg < 0)
            return;
        if (const std::optional<std::uint32_t> value = m_cpu.Value(reg, size))
            AddWrites(*value, size, line, m_registers.writes);
        else
            ++m_registers.skipped.unknownStores;
    }

    // Whether a destination may be the VDP's control port: not the stack (a push), nor an absolute
    // address known here that is one of the VDP's other ports ($C00000-$C0001F but the control port at
    // $C00004-$C00007: the data port takes tiles and colours, not commands). Other memory counts, as
    // programs keep copies of register values in RAM that they write to the port later.
    bool MayBeControlPort(std::string_view destination) const
    {
        const std::string lower = ToLower(Trim(destination));
        for (const char* stack :
             {"(sp)", "-(sp)", "(sp)+", "(a7)", "-(a7)", "(a7)+", "(%sp)", "-(%sp)", "(%sp)+"})
            if (lower == stack)
                return false;
        std::string_view address = Trim(destination);
        // ($C00000).l, ($C00000).w, $C00000.l, vdp_data: an absolute address, with its size.
        if (address.size() > 2 && address[address.size() - 2] == '.' &&
            (lower.back() == 'l' || lower.back() == 'w'))
            address = Trim(address.substr(0, address.size() - 2));
        if (address.find('(') != std::string_view::npos)
        {
            if (address.front() != '(' || address.back() != ')')
                return true; // d(An), d(An,Dn): where it points is not followed
            address = Trim(address.substr(1, address.size() - 2));
            if (DataRegisters::DataRegister(address) >= 0 || IsCpuRegister(address) ||
                address.find(',') != std::string_view::npos)
                return true;
        }
        const ExpressionValue value = m_symbols.Evaluate(address);
        if (value.kind != ExpressionValue::Number)
            return true;
        const std::int64_t port = value.value & 0xFFFFFF;
        return !(port >= 0xC00000 && port <= 0xC0001F) || (port >= 0xC00004 && port <= 0xC00007);
    }

    void Fail(int line, std::string token, std::string message)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_error = {line, std::move(token), std::move(message)};
    }

    SymbolTable& m_symbols;
    const SourceOptions& m_options;
    SourceRegisters m_registers;
    ByteRuns m_runs;
    DataBlock m_block;
    DataRegisters m_cpu;
    SourceNotes m_notes;
    SourceNotes m_frontNotes; // of the assembler's own layers: kept whatever reads the statements
    SourceNotes m_shapeNotes; // of data read as writes or not: only when no code runs
    AsmProgram& m_program;
    std::map<std::string, UndefinedMacro> m_undefinedMacros;
    bool m_failed = false;
    ReadError m_error;
    std::optional<ReadError> m_needed; // the first write that needs a name defined nowhere
    std::vector<std::string> m_neededNames;
};
} // namespace

SourceReadResult ReadAssemblerSource(std::string_view text, const SourceOptions& options)
{
    const AssemblerDialect dialect = DetectAssemblerDialect(text);
    SymbolTable symbols(options.defines, NumberSyntax::Assembler);
    AssemblerFrontEnd::Decisions decisions;
    ReadError error;
    AsmProgram program;
    {
        Declarations declarations(symbols, program);
        AssemblerFrontEnd firstPass(text, dialect, options.defines);
        if (!firstPass.Run(declarations, decisions, error))
            return {std::nullopt, error};
    }
    symbols.StartOver();
    decisions.replay = true;
    WriteReader reader(symbols, options, program);
    AssemblerFrontEnd secondPass(text, dialect, options.defines);
    if (!secondPass.Run(reader, decisions, error) && !reader.Failed())
        return {std::nullopt, error};
    return reader.Finish();
}
