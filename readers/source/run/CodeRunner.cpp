// The 68000 run over a file's statements: one path at a time from each entry, forks where a branch
// depends on what is not known, and the VDP's control port trapped to see the register writes.
#include "readers/source/run/CodeRunner.h"

#include "readers/source/run/StoredMemory.h"
#include "registers/NumberText.h"

#include <algorithm>
#include <climits>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

namespace
{
// A value with the bits of it that are known, and where the unknown ones come from.
struct Value
{
    // A bit here counts where the same bit of `known` is set; elsewhere it may be a leftover of an
    // earlier step, so code that decides by a value asks Known or masks first. A word whose high
    // byte is $81 and whose low byte is not known has `known` = $FF00, which is enough for Control
    // to tell which register it sets.
    std::uint32_t bits = 0;
    std::uint32_t known = 0;
    int origin = 0; // an index into the runner's origins; 0: none

    static Value Of(std::uint32_t v) { return {v, 0xFFFFFFFFu, 0}; }
    // The origin travels with the value through moves and arithmetic, so a note or a fork far from
    // the place where the value was lost can still name where it came from.
    static Value Unknown(int origin) { return {0, 0, origin}; }
    // Holds when every bit of the mask is known. A word operation asks with 0xFFFF and does not
    // care about the upper half of the register, which may stay unknown.
    bool Known(std::uint32_t mask) const { return (known & mask) == mask; }
};

// Sizes are in bytes. Whatever is neither 1 nor 2 counts as a long, a size of 0 included.
std::uint32_t Mask(int size)
{
    return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

std::uint32_t SignBit(int size)
{
    return size == 1 ? 0x80u : size == 2 ? 0x8000u : 0x80000000u;
}

// What a path has done to one VDP register.
struct RegisterEnd
{
    // `value` has a meaning in the Written state alone, and `origin` in the Computed state alone.
    // Untouched is not the same as written with 0: Compose lets an untouched register keep what an
    // earlier entry left in it.
    enum State : std::uint8_t
    {
        Untouched,
        Written,
        Computed, // written with a value not known here
    } state = Untouched;
    std::uint8_t value = 0;
    int line = 0;
    int origin = 0;
};

// The turns a loop whose count is not known is followed: past a register table's length.
constexpr size_t LOOP_TURNS_NOT_KNOWN = 32;

// The entries of a table an index not known may pick, each run as a path of its own: more than a
// table of the file holds is no table but a stretch of data.
constexpr size_t MAX_TABLE_PICKS = 16;

// Notes kept of a run before the reader cuts them to its own limit, which counts those left out.
constexpr size_t RUN_NOTE_LIMIT = 10000;

// The branches a path took, newest first, shared with the paths split off before: a split adds one
// node instead of copying the history.
struct Taken
{
    // One number holds both parts, so that two histories can be compared entry by entry. For fork
    // 5, 11 is the way that took the branch and 10 the way that fell through; halving either gives
    // 5 again.
    int fork; // fork index * 2 + the way taken
    std::shared_ptr<const Taken> before;
};
using History = std::shared_ptr<const Taken>;

// Older nodes are never changed, so any number of paths can hold the same tail. Of two paths
// parted at fork 1 after way 0 of fork 0, one gets 3 and the other 2 in front, and both point at
// the same node for 0.
void Record(History& history, int fork)
{
    history = std::make_shared<const Taken>(Taken{fork, history});
}

// The history oldest first, to find where two paths parted.
std::vector<int> Oldest(const History& history)
{
    // The list is stored newest first, but two paths agree at their oldest end. Turned round, the
    // shared part becomes a common prefix, and Compose finds the parting as the first index that
    // differs.
    std::vector<int> forks;
    for (const Taken* t = history.get(); t; t = t->before.get())
        forks.push_back(t->fork);
    std::reverse(forks.begin(), forks.end());
    return forks;
}

// The bits sit where the 68000's condition code register has them, and together they make 0x1F,
// the value SetNZ compares with to see whether all five flags are known.
constexpr unsigned CCR_C = 1, CCR_V = 2, CCR_Z = 4, CCR_N = 8, CCR_X = 16;

// The whole state of one simulated run. A fork copies it, so whatever must differ between the two
// ways belongs here, while what all paths share, such as origins, forks and notes, is kept in
// Runner.
struct Path
{
    std::array<Value, 8> d{};
    std::array<Value, 8> a{};
    // A flag here can be used when its bit in `ccrKnown` is set. When a branch cannot be decided,
    // `ccrOrigin` is what its fork gives as the reason, so code that loses a flag sets the origin
    // along with it where it has one.
    unsigned ccr = 0;
    unsigned ccrKnown = 0;
    int ccrOrigin = 0;
    StoredMemory memory; // the bytes the code stored
    // An index into the instruction list and not a 68000 address. A value at or past the end of
    // the list ends the path in RunFrom.
    size_t pc = 0;
    bool latch = false; // the first half of an address command is in
    // Set when a fill command is complete and cleared by the next write to the data port, which is
    // what sets a fill going. If the path ends before that, End settles the length counters as not
    // known.
    bool fillPending = false;
    int fillLine = 0; // where the fill was armed
    std::array<RegisterEnd, VDP_REGISTER_COUNT> vdp{};
    // Register numbers of VDP_REGISTER_COUNT and above, which have no slot in `vdp`. They are kept
    // per path and joined when the path ends.
    std::vector<int> unknownWrites;
    History forks;
    std::vector<size_t> returns; // instruction indices to return to (the calls' stack)
    // Copied along with the rest at a fork, so a path split off starts with the steps of the path
    // it came from and not from 0.
    std::uint64_t steps = 0;
    std::map<size_t, size_t> turns; // of each loop whose turns are not known, by its branch
    bool stopped = false;           // ended where it stands (its end already taken)
    std::uint64_t id = 0;           // a path split off gets a number of its own
};

// Kept once per undecided choice, and named by index from the histories. Line and origin become
// the line and reason of an uncertain register when this fork is where two differing paths parted.
struct Fork
{
    int line;
    int origin;
};

// What is left of a path once it is over: the registers as they stood, and the history that tells
// which way it went. Compose works on these alone, so the rest of a path's state can be dropped.
struct EntryEnd
{
    std::array<RegisterEnd, VDP_REGISTER_COUNT> vdp;
    History forks;
    // A path cut short by a budget: what it wrote counts, but a register it did not write may yet be
    // written further on, so it is no way of leaving the register as it was.
    bool cut = false;
};

// Interprets the instructions with partly known values. RunFrom follows the paths of one entry,
// Step carries out one instruction, stores end up in WriteMemory and those for the control port in
// Control, and End hands each finished path to Compose. Program and instruction list are held by
// reference, so both have to outlive the object.
class Runner
{
public:
    Runner(const AsmProgram& program, int firstLine, int lastLine)
        : m_program(program), m_code(program.Instructions()), m_firstLine(firstLine), m_lastLine(lastLine),
          m_linesGiven(firstLine > 1 || lastLine < INT_MAX)
    {
        // Index 0 is taken by an empty text, because an origin of 0 means none. A lookup in
        // `m_origins` with a value that has no origin then gives an empty string and stays inside
        // the vector.
        m_origins.emplace_back();
        m_visited.assign(m_code.size(), false);
    }

    // Meant for one call per object: writes and notes are moved out into the result, and the
    // visited marks and step counts are not set back. Entries run in file order, and each is
    // composed over the registers left by those before it, so the order of the entries decides the
    // result.
    RunResult Run()
    {
        RunResult result;
        result.ends = RegisterSet();
        std::array<std::vector<RegisterChoice>, VDP_REGISTER_COUNT> choices;
        std::array<UncertainRegister, VDP_REGISTER_COUNT> uncertain{};
        std::array<bool, VDP_REGISTER_COUNT> isUncertain{};
        for (size_t entry = FirstEntry(); entry < m_code.size(); entry = NextEntry(entry))
        {
            // Ends belong to one entry. Forks, origins and visited marks carry on from entry to
            // entry, which keeps the indices stored in them valid.
            m_ends.clear();
            RunFrom(entry);
            Compose(result, uncertain, isUncertain);
        }
        // A register is either set in `ends` or listed as uncertain, never both: Compose clears
        // the one when it records the other. The list is built after the last entry, since a later
        // entry may settle a register that an earlier one left open.
        for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
            if (isUncertain[static_cast<size_t>(reg)])
            {
                uncertain[static_cast<size_t>(reg)].reg = reg;
                result.uncertain.push_back(uncertain[static_cast<size_t>(reg)]);
            }
        // Registers beyond the table have no value to report, so a register word with a zero value
        // byte is built for each: for number 0x1A that is 0x8000 | 0x1A00 = $9A00.
        for (const int reg : m_unknownWrites)
            result.ends.Write(static_cast<std::uint16_t>(0x8000 | reg << 8));
        result.writes = std::move(m_writes);
        // Notes of the lines read only: the code around them ran to set them up, not to be read.
        m_notes.erase(std::remove_if(m_notes.begin(), m_notes.end(),
                                     [&](const SourceNote& note)
                                     { return note.line < m_firstLine || note.line > m_lastLine; }),
                      m_notes.end());
        // Paths visit lines out of order, so the notes are put back in the order of the file. The
        // sort is stable to keep notes on one line in the order in which they were made.
        std::stable_sort(m_notes.begin(), m_notes.end(), [](const SourceNote& x, const SourceNote& y) { return x.line < y.line; });
        result.notes = std::move(m_notes);
        return result;
    }

private:
    // The entries. The whole file: its first instruction, then each routine that nothing before
    // reached, in the order of the file. Lines read: the routine their first line is in, from its
    // start (so that what it sets up above the lines is known), then each routine in them that nothing
    // reached; calls out of the lines are followed.
    bool IsCode(size_t i) const
    {
        return m_code[i].kind != Instruction::Data && m_code[i].kind != Instruction::End;
    }

    size_t FirstEntry() const
    {
        // With lines given, the first instruction inside them is often in the middle of a routine.
        // The walk back goes on while the instruction has no label and the one before is code that
        // falls into it, so it halts at a label, at data or after a jump. With no code to run, the
        // size of the list is returned and Run does nothing.
        for (size_t i = 0; i < m_code.size(); ++i)
            if (IsCode(i) && (!m_linesGiven || m_code[i].inRange))
            {
                if (m_linesGiven)
                    while (i > 0 && !m_code[i].labelled && IsCode(i - 1) && m_code[i - 1].fallsThrough)
                        --i;
                return i;
            }
        return m_code.size();
    }

    size_t NextEntry(size_t after) const
    {
        // The search starts at `after + 1`, so `i` is at least 1 and looking at `i - 1` is in
        // range. A subroutine already run through a call is marked visited and does not become an
        // entry of its own.
        for (size_t i = after + 1; i < m_code.size(); ++i)
        {
            if (m_visited[i] || !IsCode(i) || (m_linesGiven && !m_code[i].inRange))
                continue;
            // A routine has a label: code after a branch with none is dead, not an entry.
            const bool reachedFromAbove = IsCode(i - 1) && m_code[i - 1].fallsThrough && m_visited[i - 1];
            if (m_code[i].labelled && !reachedFromAbove)
                return i;
        }
        return m_code.size();
    }

    int Origin(const std::string& text)
    {
        // Equal texts share one index, so origins can be compared as numbers; UnknownDestination
        // depends on this to make one note for each address. Entries are never removed, so an
        // index stays good for the whole run, but adding one may move the strings in memory.
        const auto found = m_originIndex.find(text);
        if (found != m_originIndex.end())
            return found->second;
        m_origins.push_back(text);
        const int index = static_cast<int>(m_origins.size() - 1);
        m_originIndex.emplace(text, index);
        return index;
    }

    void Note(int line, std::string text)
    {
        // A line can be run many times, by many paths and turns. Line and text together form the
        // key, so the same remark is made once, while different remarks on one line are all kept
        // until the limit is reached.
        if (m_notes.size() < RUN_NOTE_LIMIT && m_noted.insert(std::to_string(line) + text).second)
            m_notes.push_back({line, std::move(text)});
    }

    void RunFrom(size_t entry)
    {
        m_entrySteps = 0;
        // The starting state is built once and copied for each entry. Every register's origin is
        // its own name, so a value that was never loaded is reported as \"d0\" or \"a1\".
        if (!m_startMade)
        {
            for (int r = 0; r < 8; ++r)
            {
                m_start.d[static_cast<size_t>(r)] = Value::Unknown(Origin("d" + std::to_string(r)));
                m_start.a[static_cast<size_t>(r)] = Value::Unknown(Origin("a" + std::to_string(r)));
            }
            // The stack is somewhere in RAM: where does not matter, only that pushes and pulls meet.
            m_start.a[7] = Value::Of(0x00FFFE00u);
            m_startMade = true;
        }
        // This path has id 0. Ids given out later come from a counter raised before use, so they
        // begin at 1 and cannot be mistaken for it.
        Path start = m_start;
        start.pc = entry;
        std::vector<Path> pending{std::move(start)};
        size_t paths = 1;
        // The states met at labels, each with the path that met it first.
        std::map<std::pair<size_t, std::size_t>, std::uint64_t> seen;
        // The list is used as a stack: the path in hand runs to its end, then the one split off
        // last is taken up. Splits are followed depth first, and the list stays short when
        // branches follow each other closely.
        while (!pending.empty())
        {
            Path path = std::move(pending.back());
            pending.pop_back();
            while (true)
            {
                // Three budgets, for the whole run, for this path and for this entry. The check
                // comes before the instruction is looked at, and a path stopped by it still gives
                // an end, marked as cut, so the registers it has written are not lost.
                if (m_steps >= RUN_STEP_LIMIT || path.steps >= PATH_STEP_LIMIT || m_entrySteps >= ENTRY_STEP_LIMIT)
                {
                    Spent(path, "the steps a run may take are spent");
                    break;
                }
                // LoopNotKnown has already taken this path's end and can only mark it. Going on
                // would run the loop further and add a second end for the same path.
                if (path.stopped)
                    break;
                if (path.pc >= m_code.size())
                {
                    End(path);
                    break;
                }
                const Instruction& instruction = m_code[path.pc];
                // Paths meet again at labels: one that arrives as another did goes on as that one did,
                // and one that comes back as it was loops for ever there (a main loop, a wait). Its end
                // is what it holds now, the same as the way it met.
                if (instruction.labelled)
                {
                    // `emplace` leaves an existing entry alone, so the id found is that of the
                    // path which came first. If that is this same path, it has come round in a
                    // loop and its state is its end. If it is another, that path gives the ends
                    // for both and this one is dropped without any. The map is fresh for each
                    // entry.
                    const auto met = seen.emplace(std::make_pair(path.pc, Hash(path)), path.id);
                    if (!met.second)
                    {
                        if (met.first->second == path.id)
                            End(path);
                        break;
                    }
                }
                m_visited[path.pc] = true;
                ++m_steps;
                ++m_entrySteps;
                ++path.steps;
                std::vector<Path> picks;
                // This comes before Step, because an index not known would make the whole address
                // unknown. The path in hand takes the first candidate and runs the instruction
                // now; the others still stand at the same instruction and run it when their turn
                // comes.
                if (SplitOnIndex(path, instruction, picks))
                    for (Path& pick : picks)
                        Defer(pick, pending, paths);
                std::optional<Path> other;
                if (!Step(path, instruction, other))
                    break;
                // A path that comes back to a label as it was before adds nothing (a wait on the status
                // port, a loop counted by a value not known): it is dropped where it arrives.
                if (other)
                    Defer(*other, pending, paths);
            }
        }
    }

    // A path split off, run later unless the paths a run may follow are spent.
    void Defer(Path& other, std::vector<Path>& pending, size_t& paths)
    {
        // The number is given even when the path is refused below. `paths` counts all paths
        // started from this entry, not those still waiting, so it never goes down; past the limit,
        // a path ends at once with what it held at the split.
        other.id = ++m_pathIds;
        if (paths >= PATH_LIMIT)
        {
            Spent(other, "the paths a run may follow are spent");
            return;
        }
        pending.push_back(std::move(other));
        ++paths;
    }

    static std::size_t Hash(const Path& path)
    {
        // Two states met at a label count as the same when these numbers agree, so only what is
        // mixed in can keep two paths apart. Step counts, turns and history are left out: a step
        // count would differ on each round, and no loop would ever be seen to come back as it was.
        std::size_t h = path.pc;
        auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        for (const Value& v : path.d)
            mix(std::uint64_t{v.bits & v.known} << 32 | v.known);
        for (const Value& v : path.a)
            mix(std::uint64_t{v.bits & v.known} << 32 | v.known);
        mix(std::uint64_t{path.ccr} << 8 | path.ccrKnown);
        mix(path.latch);
        for (const RegisterEnd& r : path.vdp)
            mix(std::uint64_t{r.state} << 40 | std::uint64_t{r.value} << 32 | static_cast<std::uint32_t>(r.line));
        mix(path.memory.Hash());
        // The pending returns decide where the next `rts` goes, so a routine reached from two
        // calls is run for each of them, even with all registers equal.
        for (const size_t r : path.returns)
            mix(r);
        mix(path.returns.size());
        return h;
    }

    void Spent(Path& path, const std::string& why)
    {
        // The path may already stand past the last instruction, where there is no line to name.
        const int line = path.pc < m_code.size() ? m_code[path.pc].line : 0;
        Note(line, why + " here: what the code writes after this is not known");
        // End appends the record, so the mark has to be set after it, on the last element. Compose
        // then ignores the registers this path had not written, instead of counting them as left
        // alone.
        End(path);
        m_ends.back().cut = true;
    }

    // The length counters after a DMA that may or may not have run: not known.
    void DmaMaybe(Path& path, int line, const std::string& why)
    {
        const int origin = Origin(why);
        // These two hold the length of a DMA and count down while it runs. If it may have run,
        // neither the written length nor 0 can be claimed, so both become Computed, with the
        // reason given by the caller.
        for (const size_t reg : {size_t{0x13}, size_t{0x14}})
        {
            RegisterEnd& end = path.vdp[reg];
            // A block that did not write them says nothing of them either way.
            if (!InRange(line) || end.state == RegisterEnd::Untouched)
                continue;
            end.state = RegisterEnd::Computed;
            end.line = line;
            end.origin = origin;
        }
    }

    bool InRange(int line) const { return line >= m_firstLine && line <= m_lastLine; }

    void End(Path& path)
    {
        // A fill armed but not started where the run could see it: the data port's write that starts
        // it went through an address not known here.
        if (path.fillPending)
        {
            // The flag is cleared and the counters are settled before the registers are copied
            // below; in the other order the end would show the length as it was written.
            path.fillPending = false;
            DmaMaybe(path, path.fillLine, "the DMA fill armed at line " + std::to_string(path.fillLine) +
                                              ", started by a write to the data port not seen here");
        }
        // To be called once for each path that is over. Each record is a possible outcome of the
        // entry, and a path dropped because another had met its state adds none.
        m_ends.push_back({path.vdp, path.forks});
        for (const int reg : path.unknownWrites)
            if (std::find(m_unknownWrites.begin(), m_unknownWrites.end(), reg) == m_unknownWrites.end())
                m_unknownWrites.push_back(reg);
    }

    // The entry's paths joined, and laid over what the entries before it left.
    void Compose(RunResult& result, std::array<UncertainRegister, VDP_REGISTER_COUNT>& uncertain,
                 std::array<bool, VDP_REGISTER_COUNT>& isUncertain)
    {
        // An entry in which no path touched a register changes nothing, so what earlier entries
        // left stands as it is.
        const bool anyWrite = std::any_of(m_ends.begin(), m_ends.end(), [](const EntryEnd& end)
                                         {
                                             return std::any_of(end.vdp.begin(), end.vdp.end(), [](const RegisterEnd& r)
                                                                { return r.state != RegisterEnd::Untouched; });
                                         });
        if (!anyWrite)
            return;
        for (size_t r = 0; r < VDP_REGISTER_COUNT; ++r)
        {
            // The different outcomes for this register, with the first path that led to each in
            // `firstPath` at the same index. A choice without a value stands for a path that did
            // not write the register.
            std::vector<RegisterChoice> choices;
            std::vector<size_t> firstPath;
            int computedOrigin = -1;
            int computedLine = 0;
            for (size_t p = 0; p < m_ends.size(); ++p)
            {
                const RegisterEnd& end = m_ends[p].vdp[r];
                RegisterChoice choice;
                if (end.state == RegisterEnd::Computed)
                {
                    // One path with a computed value makes the whole register uncertain, whatever
                    // the others wrote. The loop goes on, so with several such paths the last
                    // one's line and origin are reported.
                    computedOrigin = end.origin;
                    computedLine = end.line;
                    continue;
                }
                if (end.state == RegisterEnd::Written)
                {
                    choice.value = end.value;
                    choice.line = end.line;
                }
                else if (m_ends[p].cut)
                    continue;
                // Choices are told apart by value and not by line: two paths that write $04 at
                // different lines give one choice, which keeps the line of the first.
                const bool again = std::any_of(choices.begin(), choices.end(), [&](const RegisterChoice& c)
                                               { return c.value == choice.value; });
                if (!again)
                {
                    choices.push_back(choice);
                    firstPath.push_back(p);
                }
            }
            // Looks for a real value or a computed one. If all paths left the register alone,
            // there is a single choice without a value, and the register keeps its earlier state.
            const bool touched = computedOrigin >= 0 ||
                                 std::any_of(choices.begin(), choices.end(), [](const RegisterChoice& c) { return c.value.has_value(); });
            if (!touched)
                continue;
            if (computedOrigin >= 0)
            {
                isUncertain[r] = true;
                result.ends.set.reset(r);
                uncertain[r] = UncertainRegister{static_cast<int>(r), {}, computedLine, m_origins[static_cast<size_t>(computedOrigin)]};
                continue;
            }
            // The one choice is sure to hold a value here: a lone choice without one was turned
            // away by the test above, and computed registers were dealt with before. That is why
            // it can be read without a check.
            if (choices.size() == 1)
            {
                result.ends.Set(static_cast<int>(r), *choices[0].value);
                isUncertain[r] = false;
                continue;
            }
            // The branch that parts the first two paths that end differently.
            const std::vector<int> x = Oldest(m_ends[firstPath[0]].forks);
            const std::vector<int> y = Oldest(m_ends[firstPath[1]].forks);
            size_t k = 0;
            // With histories 0,3 and 0,2 the first entries agree and k stops at 1; 3 / 2 = 1 names
            // fork 1. If one history is a prefix of the other, the longer one's next entry is
            // used, and with no difference at all the line and reason stay empty.
            while (k < x.size() && k < y.size() && x[k] == y[k])
                ++k;
            const int forkIndex = k < x.size() ? x[k] / 2 : k < y.size() ? y[k] / 2 : -1;
            UncertainRegister u;
            u.reg = static_cast<int>(r);
            if (forkIndex >= 0)
            {
                u.line = m_forks[static_cast<size_t>(forkIndex)].line;
                u.reason = m_origins[static_cast<size_t>(m_forks[static_cast<size_t>(forkIndex)].origin)];
            }
            // An unwritten way keeps what an earlier entry left there, which may be what the others write.
            for (RegisterChoice& c : choices)
                if (!c.value && result.ends.IsSet(static_cast<int>(r)))
                    c.value = result.ends[static_cast<int>(r)];
            for (size_t i = 0; i < choices.size(); ++i)
                for (size_t j = choices.size(); j-- > i + 1;)
                    if (choices[j].value == choices[i].value)
                        choices.erase(choices.begin() + static_cast<std::ptrdiff_t>(j));
            if (choices.size() == 1)
            {
                result.ends.Set(static_cast<int>(r), *choices[0].value);
                isUncertain[r] = false;
                continue;
            }
            u.choices = choices;
            isUncertain[r] = true;
            // Taken out of the known registers, so that a value set by an earlier entry does not
            // stand beside the uncertain one.
            result.ends.set.reset(r);
            uncertain[r] = std::move(u);
        }
    }

    // ---- values ----

    Value Reg(const Path& path, const Operand& operand) const
    {
        return operand.mode == Operand::DataReg ? path.d[operand.reg] : path.a[operand.reg];
    }

    // The address an operand names; `pre` and `post` apply (An)+ and -(An) as the CPU does.
    Value Address(Path& path, const Operand& operand, int size)
    {
        // Not a plain lookup: -(An) is stepped in here, so it must be called once per access. Code
        // that reads and writes back the same operand keeps the result and uses it twice. (An)+
        // gives the address before the step, and AfterAccess does the rest. A byte through a7
        // steps by 2, which keeps the stack even.
        const int step = size == 1 && operand.reg == 7 ? 2 : size;
        switch (operand.mode)
        {
        case Operand::Indirect:
        case Operand::PostIncrement:
            return path.a[operand.reg];
        case Operand::PreDecrement:
        {
            Value& a = path.a[operand.reg];
            a.bits -= static_cast<std::uint32_t>(step);
            return a;
        }
        case Operand::Displaced:
        case Operand::PcRelative:
        {
            // For a PC-relative operand the value is already the whole address, so it is added to
            // 0. For a displaced one it is added to the address register, and a register not known
            // makes the sum unknown at the end, with that register's origin.
            Value base = operand.mode == Operand::PcRelative ? Value::Of(0) : path.a[operand.reg];
            if (!operand.known)
                return Value::Unknown(Origin(operand.text));
            base.bits += static_cast<std::uint32_t>(operand.value);
            if (operand.index >= 0)
            {
                Value index = operand.index < 8 ? path.d[static_cast<size_t>(operand.index)] : path.a[static_cast<size_t>(operand.index - 8)];
                std::uint32_t v = index.bits;
                std::uint32_t k = index.known;
                if (!operand.indexLong)
                {
                    // A word index is sign-extended before it is added, and is usable when its low
                    // word is known, whatever the upper half holds. With d0 = $0000FFFE a word
                    // index moves the address back by 2, while a long one adds $FFFE.
                    v = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v & 0xFFFF)));
                    k = (k & 0xFFFF) == 0xFFFF ? 0xFFFFFFFFu : 0;
                }
                if (k != 0xFFFFFFFFu)
                    return Value::Unknown(index.origin);
                base.bits += v;
            }
            return base.known == 0xFFFFFFFFu ? Value::Of(base.bits) : Value::Unknown(base.origin);
        }
        case Operand::Absolute:
            return operand.known ? Value::Of(static_cast<std::uint32_t>(operand.value)) : Value::Unknown(Origin(operand.text));
        default:
            return Value::Unknown(0);
        }
    }

    void AfterAccess(Path& path, const Operand& operand, int size)
    {
        // The second half of (An)+, to be called once the access is over. After a read and a write
        // to the same operand it is called once, so the register moves by a single step.
        if (operand.mode == Operand::PostIncrement)
            path.a[operand.reg].bits += static_cast<std::uint32_t>(size == 1 && operand.reg == 7 ? 2 : size);
    }

    // An address as the bus decodes it: 24 bits, and the 64 KiB of RAM mirrored over $E00000-$FFFFFF.
    static std::uint32_t Physical(std::uint32_t address)
    {
        // Looked at before the address is cut to 24 bits, so that an address inside the file's
        // image stays as it is. For the rest, $FFFF8000, a sign-extended short address, becomes
        // $FF8000, and $E00010 becomes $FF0010, so that both spellings of a RAM cell meet in one
        // place.
        if (address >= IMAGE_BASE && address - IMAGE_BASE < IMAGE_LIMIT)
            return address;
        address &= 0xFFFFFF;
        return address >= 0xE00000 ? (address | 0xFF0000) : address;
    }

    // Whether what is stored at `address` reads back: RAM and the file's own image do; the I/O area,
    // the Z80's side and the cartridge do not (a bus request reads back as the Z80 grants it).
    bool Remembers(std::uint32_t address) const
    {
        // The address has to have gone through Physical before: RAM is recognised here by its
        // topmost mirror alone.
        return address >= 0xFF0000 || m_program.InImage(address);
    }

    Value ReadMemory(Path& path, std::uint32_t address, int size, const std::string& text)
    {
        address = Physical(address);
        if (address >= 0xC00000 && address <= 0xDFFFFF)
        {
            // The VDP's ports repeat through this area, so the low five bits pick the port.
            // Offsets 4 to 7 are the control port, and a read there also forgets a half-received
            // address command, as on the hardware: the next word is then taken as a first word.
            const std::uint32_t port = address & 0x1F;
            if (port >= 4 && port < 8)
            {
                path.latch = false;
                return Value::Unknown(Origin("the VDP's status (" + text + ")"));
            }
            return Value::Unknown(Origin(text));
        }
        Value value = Value::Of(0);
        value.known = 0;
        int origin = 0;
        // Bytes are joined with the highest first, and each brings its own known bits. What the
        // code stored goes before what the file holds, so a table changed at run time reads back
        // as changed. A byte with any unknown bit counts as wholly unknown here.
        for (int i = 0; i < size; ++i)
        {
            const std::uint32_t at = address + static_cast<std::uint32_t>(i);
            std::uint8_t byte = 0;
            bool known = false;
            StoredMemory::Byte stored;
            if (Remembers(at) && path.memory.Find(at, stored))
            {
                known = stored.known == 0xFF;
                byte = stored.bits;
                if (!known)
                    origin = stored.origin;
            }
            else
                known = m_program.Byte(at, byte);
            value.bits = value.bits << 8 | byte;
            value.known = value.known << 8 | (known ? 0xFFu : 0u);
        }
        if (value.known != Mask(size))
            value.origin = origin ? origin : Origin(text);
        if (size == 4)
            value.known = value.known;
        return value;
    }

    // An operand's value, at `size` bytes (the bits above it as they are in a register).
    Value Read(Path& path, const Operand& operand, int size)
    {
        switch (operand.mode)
        {
        case Operand::DataReg:
        case Operand::AddrReg:
            // The whole register is given back whatever the size, so callers mask it. The upper
            // bits are needed by Arithmetic and the logic operations, which keep them in the
            // result.
            return Reg(path, operand);
        case Operand::Immediate:
            return operand.known ? Value::Of(static_cast<std::uint32_t>(operand.value)) : Value::Unknown(Origin(operand.text));
        case Operand::StatusReg:
        case Operand::None:
        case Operand::RegisterList:
            return Value::Unknown(Origin(operand.text));
        default:
            break;
        }
        // The order is that of the CPU: -(An) is stepped while the address is formed, then memory
        // is read, then (An)+ is stepped. The register moves even when the address is not known.
        const Value address = Address(path, operand, size);
        Value value = address.known == 0xFFFFFFFFu ? ReadMemory(path, address.bits, size, Spelled(operand))
                                                   : Value::Unknown(Origin(Spelled(operand)));
        AfterAccess(path, operand, size);
        return value;
    }

    // An operand as a note or an alternative names it: "($A10001)" for "($A10001).l".
    static std::string Spelled(const Operand& operand) { return operand.text; }

    void WriteMemory(Path& path, std::uint32_t address, int size, Value value, const Instruction& instruction,
                     const Operand& operand)
    {
        address = Physical(address);
        if (address >= 0xC00000 && address <= 0xDFFFFF)
        {
            const std::uint32_t port = address & 0x1F;
            if (port >= 4 && port < 8)
            {
                if (size == 1)
                {
                    Note(instruction.line, "a byte stored to the control port is not followed");
                    return;
                }
                // A long reaches the port as two words, the upper one first. $81048F02 is $8104,
                // register 1, and then $8F02, register 15. For an address command the order
                // matters too, since the first word sets the latch that the second one needs.
                if (size == 4)
                    Control(path, Value{value.bits >> 16, value.known >> 16, value.origin}, instruction);
                Control(path, Value{value.bits & 0xFFFF, value.known & 0xFFFF, value.origin}, instruction);
            }
            else if (port < 4)
            {
                // A write to the data port forgets a half-received command and starts a fill that
                // was waiting. The data itself is not kept, as VDP memory plays no part in the
                // run.
                path.latch = false;
                if (path.fillPending)
                {
                    path.fillPending = false;
                    DmaDone(path, instruction);
                }
            }
            return;
        }
        if (!Remembers(address))
            return;
        for (int i = 0; i < size; ++i)
        {
            // The highest byte goes to the lowest address: for the word $8F02 the shifts are 8 and
            // 0, so $8F is stored first and $02 one byte above. ReadMemory joins them in the same
            // order.
            const int shift = 8 * (size - 1 - i);
            StoredMemory::Byte byte{static_cast<std::uint8_t>(value.bits >> shift & 0xFF),
                                    static_cast<std::uint8_t>(value.known >> shift & 0xFF), value.origin};
            if (byte.known == 0xFF)
                byte.origin = 0;
            path.memory.Store(address + static_cast<std::uint32_t>(i), byte);
        }
        (void)operand;
    }

    void Write(Path& path, const Operand& operand, int size, Value value, const Instruction& instruction)
    {
        const std::uint32_t mask = Mask(size);
        switch (operand.mode)
        {
        case Operand::DataReg:
        {
            Value& d = path.d[operand.reg];
            // A byte or word leaves the rest of a data register alone, both its bits and what is
            // known of them. The origin changes when the part written is not known; a known byte
            // does not wipe the reason why the upper bits are unknown.
            d.bits = (d.bits & ~mask) | (value.bits & mask);
            d.known = (d.known & ~mask) | (value.known & mask);
            if ((value.known & mask) != mask)
                d.origin = value.origin;
            return;
        }
        case Operand::AddrReg:
        {
            Value& a = path.a[operand.reg];
            if (size == 2)
            {
                // A word into an address register is sign-extended.
                const std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value.bits & 0xFFFF)));
                a = (value.known & 0xFFFF) == 0xFFFF ? Value::Of(v) : Value::Unknown(value.origin);
            }
            else
                a = value;
            // Keeps a7 wholly known on every path. Call, Return and `pea` use its bits without
            // asking, and ForgetRegisters and LoopNotKnown leave it out for the same reason.
            if (operand.reg == 7 && a.known != 0xFFFFFFFFu)
                a = Value::Of(0x00FFFE00u); // a stack set from outside: somewhere new, known to be apart
            return;
        }
        case Operand::StatusReg:
        case Operand::Immediate:
        case Operand::None:
        case Operand::RegisterList:
            return;
        default:
            break;
        }
        const Value address = Address(path, operand, size);
        if (address.known == 0xFFFFFFFFu)
            WriteMemory(path, address.bits, size, value, instruction, operand);
        else
            UnknownDestination(path, operand, size, value, instruction, address);
        AfterAccess(path, operand, size);
    }

    // A store through an address not known here. A command word is taken for a register write when the
    // address comes from a name defined nowhere here, as the port's names come from an include, unless
    // the name says it is the data port; the note says so, since only the name decides it.
    void UnknownDestination(Path& path, const Operand& operand, int size, Value value, const Instruction& instruction,
                            const Value& address)
    {
        // A register write is a word, so a byte to an unknown place cannot be one and is passed
        // over without a note.
        if (size == 1)
            return;
        const std::uint32_t mask = Mask(size);
        const std::uint32_t high = value.bits >> 8 & 0xFF;
        const bool commandHigh = size == 2 && (value.known & 0xFF00) == 0xFF00 && high >= 0x80 && high <= 0x9F;
        if ((value.known & mask) != mask && !commandHigh)
        {
            // Neither the value nor where it goes is known: if it is the control port, what it sets
            // cannot be told.
            const Operand& source = instruction.source;
            if (source.mode == Operand::DataReg || source.mode == Operand::AddrReg)
                Note(instruction.line, "`" + source.text + "` is not known here (" +
                                           m_origins[static_cast<size_t>(value.origin)] + "), nor is `" +
                                           operand.text + "` where it is stored: if that is the control port, "
                                           "what it sets is not known");
            return;
        }
        auto isCommand = [](std::uint32_t word) { return word >= 0x8000u && word <= 0x9FFFu; };
        // For a long it is enough that one half looks like a register write, as when a register
        // word and another command are stored together.
        const bool command = commandHigh || (size == 2 ? isCommand(value.bits & 0xFFFF)
                                                       : isCommand(value.bits >> 16) || isCommand(value.bits & 0xFFFF));
        if (!command)
            return;
        // The origin, not the operand, is what gets judged: after `lea VDP_DATA,a0` a store to
        // `(a0)` still has \"VDP_DATA\" here. This is a reference into `m_origins`, so nothing
        // that may add an origin can be called before its last use; the calls of Control come
        // after it.
        const std::string& from = m_origins[static_cast<size_t>(address.origin)];
        // A short address reaches $0000-$7FFF or $FF8000-$FFFFFF only; an address register stepped by
        // the store walks through memory, as no store to the port does (the second word would miss it).
        if (operand.shortAddress || operand.mode == Operand::PostIncrement || operand.mode == Operand::PreDecrement)
        {
            if (m_unknownDestinations.insert(address.origin).second)
                Note(instruction.line, "`" + operand.text + "`: " + from + " is not known here, and " +
                                           (operand.shortAddress ? "a short address cannot reach the VDP's ports"
                                                                 : "a store that steps the address walks through memory") +
                                           ": the command words stored there are no register writes");
            return;
        }
        std::string lower = from;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Compared in lower case, so that \"VDP_DATA\" and \"vdp_data\" are treated alike.
        if (lower.find("data") != std::string::npos)
        {
            if (m_unknownDestinations.insert(address.origin).second)
                Note(instruction.line, "`" + operand.text + "`: " + from +
                                           " is not known here, and taken for the VDP's data port by its name: "
                                           "the command words stored through it are no register writes");
            return;
        }
        // Once for each address not known: a block stores many words through the same register.
        if (m_unknownDestinations.insert(address.origin).second)
            Note(instruction.line, "`" + operand.text + "`: " + from +
                                       " is not known here; the command words stored through it are taken "
                                       "for register writes");
        // The upper half can be marked as known outright, because a long with unknown bits has
        // already left this method.
        if (size == 4)
            Control(path, Value{value.bits >> 16, 0xFFFF, 0}, instruction);
        Control(path, Value{value.bits & 0xFFFF, value.known & 0xFFFF, value.origin}, instruction);
    }

    // A word reaching the control port: the second half of an address command, a register write, or the
    // first half of an address command.
    void Control(Path& path, Value word, const Instruction& instruction)
    {
        if ((word.known & 0xFFFF) != 0xFFFF)
        {
            const std::uint32_t high = word.bits >> 8 & 0xFF;
            // Code outside the lines runs to set up registers and memory, but what it sends to the
            // port is not the subject. A word not known there drops the latch and says nothing.
            if (!instruction.inRange)
            {
                path.latch = false;
                return;
            }
            // The high byte alone tells the register, so the write is kept as Computed, with the
            // origin of the missing byte as the reason. It needs the latch clear: after the first
            // half of an address command, the same bits would be the second half.
            if (!path.latch && (word.known & 0xFF00) == 0xFF00 && high >= 0x80 && high <= 0x9F)
            {
                const int reg = static_cast<int>(high & 0x1F);
                if (reg < VDP_REGISTER_COUNT)
                {
                    RegisterEnd& end = path.vdp[static_cast<size_t>(reg)];
                    end.state = RegisterEnd::Computed;
                    end.line = instruction.line;
                    end.origin = word.origin;
                }
                return;
            }
            Note(instruction.line, "a word not known here (" + m_origins[static_cast<size_t>(word.origin)] +
                                       ") reaches the control port: which register it sets is not known");
            path.latch = false;
            return;
        }
        const auto w = static_cast<std::uint16_t>(word.bits & 0xFFFF);
        // The latch is tested before the word is looked at, since a second half may have any bits,
        // those of a register write included. The long $40000080 gives $4000, which sets the
        // latch, and then $0080, whose bit 7 asks for a DMA.
        if (path.latch)
        {
            path.latch = false;
            // CD5: a DMA, when register 01 allows one.
            const RegisterEnd& mode = path.vdp[1];
            // Register 1 must have been written on this path with bit $10 set for the DMA to
            // count. If it was written without that bit, nothing happens; if it was not written,
            // or written with a value not known, the counters become uncertain below.
            if ((w & 0x80) && mode.state == RegisterEnd::Written && (mode.value & 0x10))
            {
                const RegisterEnd& kind = path.vdp[0x17];
                // Top bits 10 in register $17 choose a fill, which waits for a word at the data
                // port, so the counters are left as they are for now. Other kinds are taken as
                // finished at once.
                if (kind.state == RegisterEnd::Written && (kind.value & 0xC0) == 0x80)
                {
                    path.fillPending = true;
                    path.fillLine = instruction.line;
                }
                else
                    DmaDone(path, instruction);
            }
            else if ((w & 0x80) && mode.state != RegisterEnd::Written)
                // Whether register 01 allows a DMA is not known here: the counters may have run down.
                DmaMaybe(path, instruction.line, "the DMA at line " + std::to_string(instruction.line) +
                                                     ", if register 01 allows one");
            return;
        }
        // Two top bits other than 10 make the word the first half of an address command. Of those
        // with 10, $8000 to $9FFF set a register, $8104 putting 4 into register 1, and $A000 to
        // $BFFF are passed over.
        if ((w & 0xC000) != 0x8000)
        {
            path.latch = true;
            return;
        }
        if (w > 0x9FFF)
            return;
        const int reg = w >> 8 & 0x1F;
        // Register writes by code outside the lines leave no trace, neither in the list of writes
        // nor in the path's registers. The latch above is followed for that code too, so that
        // halves still pair up.
        if (!instruction.inRange)
            return;
        RecordWrite(instruction.line, w);
        if (reg >= VDP_REGISTER_COUNT)
        {
            if (std::find(path.unknownWrites.begin(), path.unknownWrites.end(), reg) == path.unknownWrites.end())
                path.unknownWrites.push_back(reg);
            return;
        }
        RegisterEnd& end = path.vdp[static_cast<size_t>(reg)];
        end.state = RegisterEnd::Written;
        end.value = static_cast<std::uint8_t>(w & 0xFF);
        end.line = instruction.line;
    }

    // After a DMA the length registers have counted down to 0.
    void DmaDone(Path& path, const Instruction& instruction)
    {
        // Both registers give the same text for the same line, so Note keeps one remark. It is
        // made when a written length is lost, since code that starts another DMA without setting
        // the length again would find 0. The line recorded for the 0 is that of the command or
        // store that set the DMA going.
        for (const size_t reg : {size_t{0x13}, size_t{0x14}})
        {
            RegisterEnd& end = path.vdp[reg];
            if (end.state == RegisterEnd::Written && end.value != 0)
                Note(instruction.line, "the DMA started here counts registers 13 and 14 down to 0");
            end.state = RegisterEnd::Written;
            end.value = 0;
            end.line = instruction.line;
        }
    }

    void RecordWrite(int line, std::uint16_t word)
    {
        // Line and word are packed into one key, the word in the low 16 bits. A loop that stores
        // the same word each turn is listed once, while a line that sends different words from a
        // table is listed with each of them.
        if (m_writeSeen.insert(static_cast<std::uint64_t>(static_cast<std::uint32_t>(line)) << 16 | word).second)
            m_writes.push_back({line, word});
    }

    // ---- condition codes ----

    void SetNZ(Path& path, Value result, int size, bool clearVC = true)
    {
        const std::uint32_t mask = Mask(size);
        const std::uint32_t sign = SignBit(size);
        // The flags X and, unless `clearVC` is set, V and C pass through untouched; Arithmetic
        // asks for that and then fills them in itself. N needs just the sign bit, so it can be
        // known for a value that otherwise is not.
        unsigned ccr = path.ccr & ~(CCR_N | CCR_Z);
        unsigned known = path.ccrKnown & ~(CCR_N | CCR_Z);
        if (result.known & sign)
        {
            known |= CCR_N;
            if (result.bits & sign)
                ccr |= CCR_N;
        }
        if ((result.known & mask) == mask)
        {
            known |= CCR_Z;
            if ((result.bits & mask) == 0)
                ccr |= CCR_Z;
        }
        else if (result.bits & result.known & mask)
            known |= CCR_Z; // a known bit set: not zero
        if (clearVC)
        {
            ccr &= ~(CCR_V | CCR_C);
            known |= CCR_V | CCR_C;
        }
        path.ccr = ccr;
        path.ccrKnown = known;
        if (known != 0x1F)
            path.ccrOrigin = result.origin;
    }

    // Works out b + a, or b - a with `subtract` set, so `a` is the source and `b` the destination.
    // Bits of b above the size are carried into the result unchanged. It sets all five flags;
    // address arithmetic and compares put back afterwards what they must not change.
    void Arithmetic(Path& path, Value a, Value b, int size, bool subtract, Value& result)
    {
        const std::uint32_t mask = Mask(size);
        const std::uint32_t sign = SignBit(size);
        if (!a.Known(mask) || !b.Known(mask))
        {
            // Low bits that are known on both sides stay known below the first unknown one.
            std::uint32_t both = a.known & b.known & mask;
            std::uint32_t low = 0;
            while (low < 32 && (both >> low & 1))
                ++low;
            const std::uint32_t lowMask = low >= 32 ? 0xFFFFFFFFu : (1u << low) - 1;
            std::uint32_t bits = subtract ? b.bits - a.bits : b.bits + a.bits;
            std::uint32_t known = lowMask & mask;
            if (!subtract)
            {
                // Low bits where one side is a known 0 take the other side's bits and carry nothing
                // (`add.w #$100,d0` over an unknown low byte): above them a sum of known parts is known.
                const std::uint32_t zeros = (a.known & ~a.bits) | (b.known & ~b.bits);
                std::uint32_t k = 0;
                while (k < 32 && (zeros >> k & 1))
                    ++k;
                const std::uint32_t below = k >= 32 ? 0xFFFFFFFFu : (1u << k) - 1;
                const std::uint32_t above = mask & ~below;
                if ((a.known & above) == above && (b.known & above) == above)
                {
                    const std::uint32_t high = ((a.bits & above) + (b.bits & above)) & above;
                    const std::uint32_t passed = (a.bits | b.bits) & below;
                    // Below k each bit is known where the side that is not the known 0 is known.
                    const std::uint32_t lowKnown = ((a.known & ~a.bits & b.known) | (b.known & ~b.bits & a.known) |
                                                    ((a.known & ~a.bits) & b.known) | ((b.known & ~b.bits) & a.known)) & below;
                    bits = high | passed;
                    known = above | lowKnown | (lowMask & below);
                }
            }
            result.bits = (b.bits & ~mask) | (bits & mask & known);
            result.known = (b.known & ~mask) | (known & mask);
            // Blames the operand that is not known; when neither is, the source is named.
            result.origin = a.Known(mask) ? b.origin : a.origin;
            path.ccrKnown = 0;
            path.ccrOrigin = result.origin;
            // N and Z can still come out of the known bits. V, C and X cannot be told without the
            // full operands, so they are marked as not known after the call.
            SetNZ(path, result, size, false);
            path.ccrKnown &= ~(CCR_V | CCR_C | CCR_X);
            return;
        }
        const std::uint32_t x = a.bits & mask, y = b.bits & mask;
        const std::uint32_t r = (subtract ? y - x : y + x) & mask;
        result.bits = (b.bits & ~mask) | r;
        result.known = b.known | mask;
        SetNZ(path, result, size, false);
        bool carry, overflow;
        if (subtract)
        {
            // A borrow: for bytes $01 - $02 gives $FF with carry set. Overflow needs operands of
            // different sign and a result whose sign is not b's: $80 - $01 = $7F sets V. For an
            // addition the operands must have the same sign: $7F + $01 = $80.
            carry = x > y;
            overflow = ((y ^ x) & (y ^ r) & sign) != 0;
        }
        else
        {
            carry = (std::uint64_t{x} + y) > mask;
            overflow = (~(y ^ x) & (y ^ r) & sign) != 0;
        }
        path.ccr = static_cast<unsigned>((path.ccr & ~(CCR_V | CCR_C | CCR_X)) | (overflow ? CCR_V : 0) |
                                             (carry ? CCR_C | CCR_X : 0));
        path.ccrKnown |= CCR_V | CCR_C | CCR_X;
    }

    // Whether a condition holds: 1, 0, or -1 when the flags it reads are not known.
    int Condition(const Path& path, const std::string& cc) const
    {
        // The flags are read without asking whether they are known; `needs` decides at the end
        // whether what was worked out from them may be used. A condition that is not in the list
        // counts as not decided.
        auto flag = [&](unsigned f) { return (path.ccr & f) != 0; };
        auto needs = [&](unsigned f) { return (path.ccrKnown & f) == f; };
        const bool n = flag(CCR_N), z = flag(CCR_Z), v = flag(CCR_V), c = flag(CCR_C);
        if (cc == "t" || cc == "ra" || cc == "sr")
            return 1;
        if (cc == "f")
            return 0;
        unsigned used = 0;
        bool holds = false;
        if (cc == "eq") { used = CCR_Z; holds = z; }
        else if (cc == "ne") { used = CCR_Z; holds = !z; }
        else if (cc == "mi") { used = CCR_N; holds = n; }
        else if (cc == "pl") { used = CCR_N; holds = !n; }
        else if (cc == "cs" || cc == "lo") { used = CCR_C; holds = c; }
        else if (cc == "cc" || cc == "hs") { used = CCR_C; holds = !c; }
        else if (cc == "vs") { used = CCR_V; holds = v; }
        else if (cc == "vc") { used = CCR_V; holds = !v; }
        else if (cc == "hi") { used = CCR_C | CCR_Z; holds = !c && !z; }
        else if (cc == "ls") { used = CCR_C | CCR_Z; holds = c || z; }
        else if (cc == "ge") { used = CCR_N | CCR_V; holds = n == v; }
        else if (cc == "lt") { used = CCR_N | CCR_V; holds = n != v; }
        else if (cc == "gt") { used = CCR_N | CCR_V | CCR_Z; holds = !z && n == v; }
        else if (cc == "le") { used = CCR_N | CCR_V | CCR_Z; holds = z || n != v; }
        else
            return -1;
        // A decided part of a compound test may settle it: Z set decides ls and le.
        if (!needs(used))
        {
            // With C not known but Z known to be set, `bls` is taken and `bhi` is not, whatever C
            // is. The path is spared a fork, one way of which could not happen.
            if ((cc == "ls" || cc == "le") && needs(CCR_Z) && z)
                return 1;
            if ((cc == "hi" || cc == "gt") && needs(CCR_Z) && z)
                return 0;
            return -1;
        }
        return holds ? 1 : 0;
    }

    // Splits the path where a branch depends on what is not known: `other` takes the branch.
    void Split(Path& path, std::optional<Path>& other, const Instruction& instruction, size_t taken)
    {
        // The reason is read from the flags' origin, so a caller that splits for another cause has
        // to set that first, as DBcc does with its counter.
        m_forks.push_back({instruction.line, path.ccrOrigin});
        const int index = static_cast<int>(m_forks.size() - 1);
        other = path;
        // The copy goes to the branch's target, and the path in hand falls through and runs on at
        // once. The history is recorded after the copy, so each has the same past and its own last
        // entry.
        other->pc = taken;
        Record(other->forks, index * 2 + 1);
        Record(path.forks, index * 2);
        ++path.pc;
        // Each way knows the flag it was decided on: a second test of it goes the same way.
        const std::string cc = instruction.op.size() == 3 && instruction.op[0] == 'b' ? instruction.op.substr(1) : "";
        auto settle = [&](unsigned flag, bool setWhenTaken)
        {
            // After an undecided `beq`, the way taken has Z set and the other has it clear, both
            // known. Without this, a `bne` right after it would fork again and follow ways that
            // contradict the first test.
            other->ccrKnown |= flag;
            path.ccrKnown |= flag;
            other->ccr = setWhenTaken ? (other->ccr | flag) : (other->ccr & ~flag);
            path.ccr = setWhenTaken ? (path.ccr & ~flag) : (path.ccr | flag);
        };
        if (cc == "eq" || cc == "ne")
            settle(CCR_Z, cc == "eq");
        else if (cc == "mi" || cc == "pl")
            settle(CCR_N, cc == "mi");
        else if (cc == "cs" || cc == "cc" || cc == "lo" || cc == "hs")
            settle(CCR_C, cc == "cs" || cc == "lo");
        else if (cc == "vs" || cc == "vc")
            settle(CCR_V, cc == "vs");
    }

    // A loop back whose turns are not known (a count from RAM, a size from the linker). The way out
    // forgets what the loop's body changes, so that leaving after one turn or after many is one way,
    // met again at the next label; the way round is followed a bounded number of turns.
    void LoopNotKnown(Path& out, std::optional<Path>& round, const Instruction& instruction)
    {
        // Comes right after Split, when `out` stands one past the branch and `round` at its
        // target. A target at or past `out.pc` is a branch forward and no loop, and both ways are
        // left as they are.
        if (!round || instruction.target < 0 || static_cast<size_t>(instruction.target) >= out.pc)
            return;
        const size_t branch = out.pc - 1;
        if (round->turns[branch] > 0)
        {
            // Out after a later turn is the way out already taken, the body's changes forgotten: only
            // the way round goes on, a bounded number of turns.
            out = std::move(*round);
            round.reset();
            // A way of its own: back at a state it met, it adds nothing (the way out was taken).
            out.id = ++m_pathIds;
            // The first meeting sets the count to 1 and each later one adds 1. The 33rd meeting
            // makes it 33, which is over 32, so the way round is followed 32 times before the path
            // is cut.
            if (++out.turns[branch] > LOOP_TURNS_NOT_KNOWN)
            {
                Spent(out, "a loop whose turns are not known is followed " + std::to_string(LOOP_TURNS_NOT_KNOWN) +
                               " turns");
                out.stopped = true;
            }
            return;
        }
        const size_t first = static_cast<size_t>(instruction.target);
        const size_t last = out.pc - 1;
        const int origin = Origin("the loop at line " + std::to_string(instruction.line));
        for (size_t i = first; i <= last && i < m_code.size(); ++i)
        {
            // The body is taken as the instructions from the target to the branch, by their place
            // in the file. Data and address registers that are a destination there, address
            // registers stepped by (An)+ or -(An), and DBcc counters lose their value, with the
            // loop's line as the reason. A compare's destination counts as changed too.
            const Instruction& body = m_code[i];
            for (const Operand* operand : {&body.source, &body.destination})
            {
                const bool changed = operand == &body.destination &&
                                     (operand->mode == Operand::DataReg || operand->mode == Operand::AddrReg);
                const bool stepped = operand->mode == Operand::PostIncrement || operand->mode == Operand::PreDecrement;
                if (changed && operand->mode == Operand::DataReg)
                    out.d[operand->reg] = Value::Unknown(origin);
                else if ((changed || stepped) && operand->reg != 7)
                    out.a[operand->reg] = Value::Unknown(origin);
            }
            if (body.op.size() >= 3 && body.op[0] == 'd' && body.op[1] == 'b' && body.source.mode == Operand::DataReg)
                out.d[body.source.reg] = Value::Unknown(origin);
        }
        // Counted on the way round alone. A path that left the loop and comes to it again later,
        // say on a second call, starts from 0 there.
        ++round->turns[branch];
    }

    // An indexed operand whose index is not known, reading a table of the file (`movea.l Tables(pc,d0.w),a2`
    // with d0 a routine's argument): one path for each entry the index can pick, up to a table's worth.
    bool SplitOnIndex(Path& path, const Instruction& instruction, std::vector<Path>& picks)
    {
        if (instruction.kind != Instruction::Run)
            return false;
        for (const Operand* operand : {&instruction.source, &instruction.destination})
        {
            if (operand->index < 0 || (operand->mode != Operand::PcRelative && operand->mode != Operand::Displaced) ||
                !operand->known)
                continue;
            Value& index = operand->index < 8 ? path.d[static_cast<size_t>(operand->index)]
                                              : path.a[static_cast<size_t>(operand->index - 8)];
            const std::uint32_t width = operand->indexLong ? 0xFFFFFFFFu : 0xFFFFu;
            // Once the index is known there is nothing to split. This also ends the splitting for
            // the paths put aside: when they come back to this instruction, their index has been
            // filled in.
            if ((index.known & width) == width)
                continue;
            std::uint32_t base = static_cast<std::uint32_t>(operand->value);
            if (operand->mode == Operand::Displaced)
            {
                const Value& a = path.a[operand->reg];
                if (a.known != 0xFFFFFFFFu)
                    continue;
                base += a.bits;
            }
            if (!m_program.InImage(base))
                continue;
            const std::uint32_t extent = m_program.DataExtent(base);
            const auto size = static_cast<std::uint32_t>(std::max(instruction.size, 1));
            std::vector<std::uint32_t> candidates;
            // Tries the offsets at which a whole item still fits, and keeps those that agree with
            // the known bits of the index. In a table of 16 bytes read as longs, with the index's
            // two low bits known to be 0, x = 0, 4, 8 and 12 remain. Below $8000 a word index
            // stays positive when it is sign-extended.
            for (std::uint32_t x = 0; x + size <= extent && x < 0x8000u; ++x)
                if (((x ^ index.bits) & index.known & width) == 0)
                {
                    candidates.push_back(x);
                    if (candidates.size() > MAX_TABLE_PICKS)
                        break;
                }
            // No fitting offset, or too many, leaves the operand as it is, and the access then
            // goes to an address that is not known.
            if (candidates.empty() || candidates.size() > MAX_TABLE_PICKS)
                continue;
            m_forks.push_back({instruction.line, index.origin});
            const int fork = static_cast<int>(m_forks.size() - 1);
            auto pick = [&](Path& into, std::uint32_t x, int way)
            {
                Value& i = operand->index < 8 ? into.d[static_cast<size_t>(operand->index)]
                                              : into.a[static_cast<size_t>(operand->index - 8)];
                // The part of the index that the operand uses becomes the chosen offset and wholly
                // known; the upper half stays when a word is used. Later uses of the same register
                // then agree with the entry picked.
                i.bits = (i.bits & ~width) | x;
                i.known |= width;
                Record(into.forks, fork * 2 + way);
            };
            for (size_t k = 1; k < candidates.size(); ++k)
            {
                Path other = path;
                pick(other, candidates[k], 1);
                picks.push_back(std::move(other));
            }
            // The path in hand is changed last, since the others are copied from it: a copy made
            // after this would carry this way's record in its history as well.
            pick(path, candidates[0], 0);
            return true;
        }
        return false;
    }

    // ---- instructions ----

    void Clobber(Path& path, const Operand& operand)
    {
        // Takes the instruction at `path.pc` for the store, so it has to be called before the path
        // moves on. Memory loses a word; an immediate or missing operand needs nothing.
        if (operand.mode == Operand::DataReg || operand.mode == Operand::AddrReg)
            Write(path, operand, 4, Value::Unknown(Origin(operand.text)), m_code[path.pc]);
        else if (operand.mode != Operand::None && operand.mode != Operand::Immediate)
            Write(path, operand, 2, Value::Unknown(Origin(operand.text)), m_code[path.pc]);
    }

    void ForgetRegisters(Path& path, const std::string& why)
    {
        const int origin = Origin(why);
        for (int r = 0; r < 8; ++r)
        {
            path.d[static_cast<size_t>(r)] = Value::Unknown(origin);
            // a7 is left out, so that code after an unknown call or macro can still return through
            // the stack. This takes it that the code called leaves the stack balanced.
            if (r < 7)
                path.a[static_cast<size_t>(r)] = Value::Unknown(origin);
        }
        path.ccrKnown = 0;
        path.ccrOrigin = origin;
    }

    bool Jump(Path& path, const Instruction& instruction)
    {
        // A target in the list is simply gone to. Everything else ends the path, as a normal end
        // and not a cut one, with a note on what is left out.
        if (instruction.target >= 0)
        {
            path.pc = static_cast<size_t>(instruction.target);
            return true;
        }
        // Through a register, or to a place outside the file.
        if (instruction.destination.mode != Operand::None)
        {
            const Value address = Address(path, instruction.destination, 4);
            Note(instruction.line, "a jump through `" + instruction.targetName +
                                       "` is not followed: what the code writes after it is not known");
            (void)address;
        }
        else
            Note(instruction.line, "`" + instruction.targetName +
                                       "` is not in this input: what the code writes there is not known");
        End(path);
        return false;
    }

    bool Call(Path& path, const Instruction& instruction)
    {
        if (instruction.target < 0)
        {
            Note(instruction.line, "`" + instruction.targetName +
                                       "` is not in this input: what it writes is not known, and the CPU's "
                                       "registers after it are not followed");
            // The path goes on after the call, as if it returned. Registers of the VDP set so far
            // are kept, while the CPU's are no longer known and carry the call as their origin.
            ForgetRegisters(path, "the registers after the call of " + instruction.targetName);
            ++path.pc;
            return true;
        }
        // Checked before anything is pushed, so the path ends with its stack as it was. Recursion
        // without a way out known here ends this way.
        if (path.returns.size() >= static_cast<size_t>(CALL_DEPTH_LIMIT))
        {
            Spent(path, "the calls nest deeper than a run follows");
            return false;
        }
        // The return address goes on the stack as the CPU puts it, so that code that pulls it finds it.
        path.a[7].bits -= 4;
        // The value pushed is the index of the next instruction under a mark of $F in the top four
        // bits, not a 68000 address. The return for index 12 is pushed as $F000000C, and Return
        // masks the mark off again.
        const std::uint32_t token = 0xF0000000u | static_cast<std::uint32_t>(path.pc + 1);
        WriteMemory(path, path.a[7].bits, 4, Value::Of(token), instruction, instruction.destination);
        path.returns.push_back(path.pc + 1);
        path.pc = static_cast<size_t>(instruction.target);
        return true;
    }

    bool Return(Path& path, const Instruction& instruction)
    {
        // With no call open, this is the return of the entry itself, and so the ordinary end of
        // its path.
        if (path.returns.empty())
        {
            End(path);
            return false;
        }
        const Value address = ReadMemory(path, path.a[7].bits, 4, "the return address");
        path.a[7].bits += 4;
        const std::uint32_t expected = 0xF0000000u | static_cast<std::uint32_t>(path.returns.back());
        path.returns.pop_back();
        // The stack in memory and the list of calls have to agree. Code that dropped its return
        // address to go back to its caller's caller, or pushed an address of its own to jump with
        // `rts`, does not match here, and the path ends with a note.
        if (address.known != 0xFFFFFFFFu || address.bits != expected)
        {
            Note(instruction.line, "the return goes where the stack says, which is not followed here");
            End(path);
            return false;
        }
        path.pc = static_cast<size_t>(address.bits & 0x0FFFFFFFu);
        return true;
    }

    // Shifts one bit at a time, so that `carry` ends as the last bit moved out. As bytes, $81
    // under `lsl` gives $02 with carry, `asr` of $80 gives $C0 because the sign is kept, and `rol`
    // of $81 gives $03. A count of 0 leaves the carry clear. The value comes back cut to the size,
    // and the caller restores the bits above.
    static int Shift(std::uint32_t& v, int size, int count, const std::string& op, bool& carry)
    {
        const std::uint32_t mask = Mask(size);
        const int bits = size * 8;
        carry = false;
        v &= mask;
        for (int i = 0; i < count; ++i)
        {
            if (op == "lsl" || op == "asl")
            {
                carry = (v & SignBit(size)) != 0;
                v = (v << 1) & mask;
            }
            else if (op == "lsr")
            {
                carry = v & 1;
                v >>= 1;
            }
            else if (op == "asr")
            {
                carry = v & 1;
                v = (v >> 1) | (v & SignBit(size));
            }
            else if (op == "rol")
            {
                carry = (v & SignBit(size)) != 0;
                v = ((v << 1) | (carry ? 1u : 0u)) & mask;
            }
            else if (op == "ror")
            {
                carry = v & 1;
                v = (v >> 1) | (carry ? 1u << (bits - 1) : 0u);
            }
        }
        return 0;
    }

    // One instruction. False when the path ends here.
    bool Step(Path& path, const Instruction& instruction, std::optional<Path>& other)
    {
        // False means that the end of the path has been recorded and the caller has to drop it.
        // True means that `pc` has been moved on, and `other` holds a second path if the
        // instruction split.
        switch (instruction.kind)
        {
        case Instruction::End:
            End(path);
            return false;
        case Instruction::Data:
            // A path can come to data by falling into it or by a jump. The remark is made when the
            // item before is not data, so at the start of a data block and not in its middle.
            if (path.pc > 0 && m_code[path.pc - 1].kind != Instruction::Data)
                Note(instruction.line, "the code runs into data here, which is not run");
            End(path);
            return false;
        case Instruction::UndefinedMacro:
            // The macro's text is not here, so any CPU register may have changed. The path goes on
            // behind it.
            ForgetRegisters(path, "the registers after " + instruction.op);
            ++path.pc;
            return true;
        case Instruction::NotFollowed:
            Note(instruction.line, "`" + instruction.op + "` is not followed: the registers it changes are not known");
            Clobber(path, instruction.destination);
            path.ccrKnown = 0;
            path.ccrOrigin = Origin(instruction.op);
            ++path.pc;
            return true;
        case Instruction::Run:
            break;
        }
        const std::string& op = instruction.op;
        const int size = instruction.size;
        const Operand& src = instruction.source;
        const Operand& dst = instruction.destination;
        const size_t next = path.pc + 1;

        if (op == "bra" || op == "jmp" || op == "jbra")
            return Jump(path, instruction);
        if (op == "bsr" || op == "jsr" || op == "jbsr")
            return Call(path, instruction);
        if (op == "rts" || op == "rtr" || op == "rte")
            return Return(path, instruction);
        // The bit instructions begin with the same letter as the branches and have to be left out,
        // or `btst` would be read as a branch on a condition \"tst\".
        if (op.size() >= 3 && op[0] == 'b' && op != "btst" && op != "bset" && op != "bclr" && op != "bchg")
        {
            const int holds = Condition(path, op.substr(1));
            if (holds < 0)
            {
                // The way through the branch leads out of the input, so there is nothing to split
                // off; the path goes on as if the branch was not taken.
                if (instruction.target < 0)
                {
                    Note(instruction.line, "`" + instruction.targetName + "` is not in this input: the way through it is not followed");
                    ++path.pc;
                    return true;
                }
                Split(path, other, instruction, static_cast<size_t>(instruction.target));
                LoopNotKnown(path, other, instruction);
                return true;
            }
            if (holds)
                return Jump(path, instruction);
            path.pc = next;
            return true;
        }
        if (op.size() >= 3 && op[0] == 'd' && op[1] == 'b')
        {
            // DBcc: unless the condition holds, count the word of dN down and loop until it passes -1.
            std::string cc = op.substr(2);
            // `dbra` never ends on a condition, yet Condition answers \"ra\" with yes, as it must
            // for a branch. Turned into \"f\", it leaves the loop to the counter.
            if (cc == "ra")
                cc = "f";
            const int holds = Condition(path, cc);
            Value& counter = path.d[src.reg];
            if (holds == 1)
            {
                path.pc = next;
                return true;
            }
            const bool counterKnown = counter.Known(0xFFFF);
            // The count wraps within the word and the upper half of the register stays. Starting
            // from 3, it goes 2, 1, 0 and then $FFFF, which is the way out, so the body runs four
            // times. When the condition holds, the path has left before this and the counter is
            // untouched.
            const std::uint32_t count = (counter.bits - 1) & 0xFFFF;
            counter.bits = (counter.bits & 0xFFFF0000u) | count;
            if (holds < 0 || !counterKnown)
            {
                // The split below reads its reason from the flags' origin. When the counter is
                // what is missing, its origin belongs there and not that of the last test.
                if (!counterKnown)
                    path.ccrOrigin = counter.origin;
                if (instruction.target < 0)
                {
                    ++path.pc;
                    return true;
                }
                Split(path, other, instruction, static_cast<size_t>(instruction.target));
                LoopNotKnown(path, other, instruction);
                return true;
            }
            if (count == 0xFFFF)
                path.pc = next;
            else if (instruction.target >= 0)
                path.pc = static_cast<size_t>(instruction.target);
            else
                return Jump(path, instruction);
            return true;
        }

        if (op == "move" || op == "movea")
        {
            // The source is read in full before the destination is worked out, so that `move.w
            // (a0)+,(a0)+` steps the register between the two, as the CPU does. A move to an
            // address register leaves the flags alone.
            const Value value = Read(path, src, size);
            Write(path, dst, size, value, instruction);
            if (dst.mode != Operand::AddrReg && dst.mode != Operand::StatusReg)
                SetNZ(path, value, size);
        }
        else if (op == "moveq")
        {
            Value value = Read(path, src, 4);
            // The byte fills the whole register with its sign: #$80 becomes $FFFFFF80.
            if (value.Known(0xFF))
                value = Value::Of(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(value.bits & 0xFF))));
            Write(path, dst, 4, value, instruction);
            SetNZ(path, value, 4);
        }
        else if (op == "movem")
        {
            const bool toRegisters = dst.mode == Operand::RegisterList;
            const Operand& list = toRegisters ? dst : src;
            const Operand& memory = toRegisters ? src : dst;
            // Bits 0 to 7 stand for d0 to d7 and bits 8 to 15 for a0 to a7, so d0-d1/a0 is $0103.
            const auto mask = static_cast<std::uint32_t>(list.value);
            if (toRegisters)
            {
                Value address = Address(path, memory, size);
                for (int r = 0; r < 16; ++r)
                    if (mask >> r & 1)
                    {
                        Value value = address.known == 0xFFFFFFFFu ? ReadMemory(path, address.bits, size, memory.text)
                                                                   : Value::Unknown(Origin(memory.text));
                        // Words loaded by `movem` are sign-extended to the whole register, data
                        // registers included: $8000 arrives as $FFFF8000.
                        if (size == 2 && value.Known(0xFFFF))
                            value = Value::Of(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value.bits & 0xFFFF))));
                        Operand reg;
                        reg.mode = r < 8 ? Operand::DataReg : Operand::AddrReg;
                        reg.reg = static_cast<std::uint8_t>(r & 7);
                        Write(path, reg, 4, value, instruction);
                        address.bits += static_cast<std::uint32_t>(size);
                    }
                // Set after the loads, so if the address register is itself in the list, the
                // stepped address wins over the value loaded.
                if (memory.mode == Operand::PostIncrement && address.known == 0xFFFFFFFFu)
                    path.a[memory.reg] = Value::Of(address.bits);
            }
            else
            {
                // Registers to memory: -(An) stores a7 first, down to d0.
                std::vector<int> order;
                for (int r = 0; r < 16; ++r)
                    if (mask >> r & 1)
                        order.push_back(r);
                Value address = memory.mode == Operand::PreDecrement ? path.a[memory.reg] : Address(path, memory, size);
                if (memory.mode == Operand::PreDecrement)
                {
                    // The register is moved down by the whole block first, and the block is then
                    // filled upwards, which leaves the same picture in memory as storing from a7
                    // down. `movem.l d0-d1/a0,-(sp)` at $FFFE00 goes down 12 bytes to $FFFDF4,
                    // with d0 there, d1 at $FFFDF8 and a0 at $FFFDFC.
                    address.bits -= static_cast<std::uint32_t>(size) * static_cast<std::uint32_t>(order.size());
                    if (address.known == 0xFFFFFFFFu)
                        path.a[memory.reg] = Value::Of(address.bits);
                }
                for (const int r : order)
                {
                    const Value value = r < 8 ? path.d[static_cast<size_t>(r)] : path.a[static_cast<size_t>(r - 8)];
                    if (address.known == 0xFFFFFFFFu)
                        WriteMemory(path, address.bits, size, value, instruction, memory);
                    address.bits += static_cast<std::uint32_t>(size);
                }
            }
        }
        else if (op == "lea")
        {
            Value address = src.mode == Operand::Absolute || src.mode == Operand::PcRelative || src.mode == Operand::Displaced || src.mode == Operand::Indirect
                                ? Address(path, src, 4)
                                : Value::Unknown(Origin(src.text));
            if (src.mode == Operand::Absolute && !src.known)
                address = Value::Unknown(Origin(src.text));
            Write(path, dst, 4, address, instruction);
        }
        else if (op == "pea")
        {
            // The address is formed before the stack pointer moves, so that `pea 4(sp)` pushes the
            // address as seen before the push.
            const Value address = Address(path, src, 4);
            path.a[7].bits -= 4;
            WriteMemory(path, path.a[7].bits, 4, address, instruction, src);
        }
        else if (op == "add" || op == "adda" || op == "addi" || op == "addq" || op == "sub" || op == "suba" ||
                 op == "subi" || op == "subq")
        {
            const bool subtract = op[0] == 's';
            const bool toAddress = dst.mode == Operand::AddrReg;
            // Arithmetic on an address register covers all 32 bits even for a word instruction.
            // The word source is sign-extended first: `adda.w #$8000,a0` adds $FFFF8000.
            const int width = toAddress ? 4 : size;
            Value a = Read(path, src, size);
            if (toAddress && size == 2 && a.Known(0xFFFF))
                a = Value::Of(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(a.bits & 0xFFFF))));
            Operand target = dst;
            const bool memory = dst.mode != Operand::DataReg && dst.mode != Operand::AddrReg;
            Value address;
            Value b;
            if (memory)
            {
                // Worked out once and used for both the read and the write below. A second call
                // would step -(An) twice.
                address = Address(path, dst, size);
                b = address.known == 0xFFFFFFFFu ? ReadMemory(path, address.bits, size, dst.text) : Value::Unknown(Origin(dst.text));
            }
            else
                b = Reg(path, dst);
            const unsigned ccr = path.ccr, known = path.ccrKnown;
            Value result;
            Arithmetic(path, a, b, width, subtract, result);
            if (toAddress)
            {
                // Address arithmetic does not touch the flags, so a test made before it can still
                // decide the branch after it.
                path.ccr = ccr;
                path.ccrKnown = known;
            }
            if (memory)
            {
                if (address.known == 0xFFFFFFFFu)
                    WriteMemory(path, address.bits, size, result, instruction, dst);
                AfterAccess(path, dst, size);
            }
            else
                Write(path, target, width, result, instruction);
        }
        else if (op == "and" || op == "andi" || op == "or" || op == "ori" || op == "eor" || op == "eori")
        {
            if (dst.mode == Operand::StatusReg)
            {
                // The status register is not followed as a value, so after it is changed none of
                // the flags can be relied on.
                path.ccrKnown = 0;
                path.ccrOrigin = Origin(dst.text);
                path.pc = next;
                return true;
            }
            const Value a = Read(path, src, size);
            const bool memory = dst.mode != Operand::DataReg && dst.mode != Operand::AddrReg;
            Value address;
            Value b;
            if (memory)
            {
                address = Address(path, dst, size);
                b = address.known == 0xFFFFFFFFu ? ReadMemory(path, address.bits, size, dst.text) : Value::Unknown(Origin(dst.text));
            }
            else
                b = Reg(path, dst);
            Value r;
            const std::uint32_t mask = Mask(size);
            if (op[0] == 'a')
            {
                r.bits = a.bits & b.bits;
                // A known 0 on either side is a known 0.
                r.known = (a.known & b.known) | (a.known & ~a.bits) | (b.known & ~b.bits);
            }
            else if (op[0] == 'o')
            {
                r.bits = a.bits | b.bits;
                r.known = (a.known & b.known) | (a.known & a.bits) | (b.known & b.bits);
            }
            else
            {
                // An exclusive or has no value that decides the result alone, so a bit is known
                // when it is known on both sides.
                r.bits = a.bits ^ b.bits;
                r.known = a.known & b.known;
            }
            r.bits = (b.bits & ~mask) | (r.bits & mask);
            r.known = (b.known & ~mask) | (r.known & mask);
            // Names the source if it is not wholly known, else the destination.
            r.origin = a.Known(mask) ? b.origin : a.origin;
            SetNZ(path, r, size);
            if (memory)
            {
                if (address.known == 0xFFFFFFFFu)
                    WriteMemory(path, address.bits, size, r, instruction, dst);
                AfterAccess(path, dst, size);
            }
            else
                Write(path, dst, size, r, instruction);
        }
        else if (op == "not" || op == "neg" || op == "clr" || op == "tst" || op == "swap" || op == "ext" ||
                 op == "st" || op == "sf" || (op.size() == 3 && op[0] == 's'))
        {
            if (op == "tst")
            {
                // Reads the operand for its flags and writes nothing back. For a status or RAM
                // byte not known here, its origin becomes the reason of the branch that follows.
                SetNZ(path, Read(path, dst, size), size);
                path.pc = next;
                return true;
            }
            const bool memory = dst.mode != Operand::DataReg && dst.mode != Operand::AddrReg;
            Value address;
            Value v;
            if (memory)
            {
                address = Address(path, dst, size);
                v = address.known == 0xFFFFFFFFu ? ReadMemory(path, address.bits, size, dst.text) : Value::Unknown(Origin(dst.text));
            }
            else
                v = Reg(path, dst);
            const std::uint32_t mask = Mask(size);
            int width = size;
            if (op == "not")
                v.bits = (v.bits & ~mask) | (~v.bits & mask);
            else if (op == "neg")
            {
                Value result;
                // A negation is a subtraction from 0. The second value has zeros in the operand's
                // size and the register's own bits above it, which is how Arithmetic keeps the
                // upper part. Its known bits are those of the operand, so an unknown operand gives
                // no invented result.
                Arithmetic(path, v, Value{v.bits & ~mask, v.known, v.origin}, size, true, result);
                v = result;
            }
            else if (op == "clr")
            {
                v.bits &= ~mask;
                v.known |= mask;
            }
            else if (op == "swap")
            {
                v.bits = v.bits << 16 | v.bits >> 16;
                // The known bits change places with the bits they describe: a register known in
                // its low word alone is known in its high word after this.
                v.known = v.known << 16 | v.known >> 16;
                width = 4;
            }
            else if (op == "ext")
            {
                if (size == 2)
                {
                    const std::uint32_t low = static_cast<std::uint32_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(v.bits & 0xFF))) & 0xFFFF;
                    v.bits = (v.bits & 0xFFFF0000u) | low;
                    v.known = (v.known & 0xFFFF0000u) | ((v.known & 0x80) ? 0xFFFFu : (v.known & 0xFF));
                }
                else
                {
                    v.bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v.bits & 0xFFFF)));
                    v.known = (v.known & 0x8000) ? 0xFFFFFFFFu : (v.known & 0xFFFF);
                }
                width = 4;
            }
            else
            {
                // Scc: all ones when the condition holds, else zero.
                const int holds = Condition(path, op.substr(1));
                if (holds < 0)
                {
                    // The byte may be all ones or zero, so it is not known, and the flags' origin
                    // becomes its reason. If it is tested later, that fork names the first cause.
                    v.known &= ~mask;
                    v.origin = path.ccrOrigin;
                }
                else
                {
                    v.bits = (v.bits & ~0xFFu) | (holds ? 0xFFu : 0u);
                    v.known |= 0xFF;
                }
                width = 1;
            }
            if (op != "neg" && op.size() != 3 && op != "st" && op != "sf")
                SetNZ(path, v, width);
            if (op == "not" || op == "clr" || op == "swap" || op == "ext")
                SetNZ(path, v, width);
            if (memory)
            {
                if (address.known == 0xFFFFFFFFu)
                    WriteMemory(path, address.bits, width, v, instruction, dst);
                AfterAccess(path, dst, width);
            }
            else
                Write(path, dst, width, v, instruction);
        }
        else if (op == "cmp" || op == "cmpa" || op == "cmpi" || op == "cmpm")
        {
            Value a = Read(path, src, size);
            // An address register is compared over all 32 bits, and a word source is sign-extended
            // to match. The result of the subtraction is thrown away and just its flags are used.
            Value b = Read(path, dst, dst.mode == Operand::AddrReg ? 4 : size);
            if (dst.mode == Operand::AddrReg && size == 2 && a.Known(0xFFFF))
                a = Value::Of(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(a.bits & 0xFFFF))));
            const unsigned x = path.ccr & CCR_X, xKnown = path.ccrKnown & CCR_X;
            Value result;
            Arithmetic(path, a, b, dst.mode == Operand::AddrReg ? 4 : size, true, result);
            path.ccr = static_cast<unsigned>((path.ccr & ~CCR_X) | x);
            // A compare leaves X alone, both its value and whether it is known, while Arithmetic
            // sets it along with the carry.
            path.ccrKnown = static_cast<unsigned>((path.ccrKnown & ~CCR_X) | xKnown);
        }
        else if (op == "btst" || op == "bset" || op == "bclr" || op == "bchg")
        {
            const Value bitValue = Read(path, src, 1);
            const bool onRegister = dst.mode == Operand::DataReg;
            const int width = onRegister ? 4 : 1;
            const bool memory = !onRegister;
            Value address;
            Value v;
            if (memory)
            {
                address = Address(path, dst, 1);
                v = address.known == 0xFFFFFFFFu ? ReadMemory(path, address.bits, 1, dst.text) : Value::Unknown(Origin(dst.text));
            }
            else
                v = Reg(path, dst);
            // Without the number of the bit, Z says nothing, and a change may have hit any bit, so
            // the whole value is given up unless it was just a test.
            if (!bitValue.Known(0xFF))
            {
                path.ccrKnown &= ~CCR_Z;
                path.ccrOrigin = bitValue.origin;
                if (op != "btst")
                    v.known = 0;
            }
            else
            {
                // A register takes the bit number modulo 32 and memory modulo 8, so bit 9 of a
                // memory byte is bit 1.
                const std::uint32_t bit = 1u << (bitValue.bits & (onRegister ? 31u : 7u));
                // Z is the opposite of the bit before the change, so it has to be set ahead of the
                // change below. A test of the VDP's status finds the bit not known, and the wait
                // loop around it then forks with the status as its reason.
                if (v.known & bit)
                {
                    path.ccrKnown |= CCR_Z;
                    path.ccr = static_cast<unsigned>((path.ccr & ~CCR_Z) | ((v.bits & bit) ? 0 : CCR_Z));
                }
                else
                {
                    path.ccrKnown &= ~CCR_Z;
                    path.ccrOrigin = v.origin ? v.origin : Origin(dst.text);
                }
                if (op == "bset")
                {
                    v.bits |= bit;
                    v.known |= bit;
                }
                else if (op == "bclr")
                {
                    v.bits &= ~bit;
                    // Setting or clearing makes the bit known even if it was not before. `bchg`
                    // turns it round and leaves it as unknown as it was.
                    v.known |= bit;
                }
                else if (op == "bchg")
                    v.bits ^= bit;
            }
            if (op != "btst")
            {
                if (memory)
                {
                    if (address.known == 0xFFFFFFFFu)
                        WriteMemory(path, address.bits, 1, v, instruction, dst);
                    AfterAccess(path, dst, 1);
                }
                else
                    Write(path, dst, width, v, instruction);
            }
            else if (memory)
                AfterAccess(path, dst, 1);
        }
        else if (op == "lsl" || op == "lsr" || op == "asl" || op == "asr" || op == "rol" || op == "ror")
        {
            // One operand: a word in memory shifted by one.
            const bool single = src.mode == Operand::None;
            // A missing source means the form that shifts by one place.
            const Value count = single ? Value::Of(1) : Read(path, src, 1);
            Value v = Reg(path, dst);
            const std::uint32_t mask = Mask(size);
            if (single || dst.mode != Operand::DataReg || !count.Known(0xFF) || !v.Known(mask))
            {
                if (dst.mode == Operand::DataReg)
                {
                    // Known bits move with a known count; unknown ones stay unknown.
                    if (count.Known(0xFF) && (op == "lsl" || op == "lsr" || op == "asl"))
                    {
                        std::uint32_t bits = v.bits & mask, known = v.known & mask;
                        // A count from a register is taken modulo 64; an immediate one is used as
                        // it stands.
                        const int n = static_cast<int>(src.mode == Operand::Immediate ? (count.bits & 0xFF) : (count.bits & 63));
                        for (int i = 0; i < n; ++i)
                        {
                            if (op == "lsr")
                            {
                                bits >>= 1;
                                // The bits shifted in are zeros and therefore known. `lsr.w #8` on
                                // an unknown word ends with `known` = $FF00 and a high byte of 0;
                                // `lsl.w #8` gives $00FF in the same way, to which a register
                                // command can then be added.
                                known = (known >> 1) | SignBit(size);
                            }
                            else
                            {
                                bits = (bits << 1) & mask;
                                known = ((known << 1) | 1u) & mask;
                            }
                        }
                        v.bits = (v.bits & ~mask) | bits;
                        v.known = (v.known & ~mask) | known;
                    }
                    else
                        v.known &= ~mask;
                    Write(path, dst, size, v, instruction);
                }
                else
                    Clobber(path, dst);
                SetNZ(path, v, size, false);
                path.ccrKnown &= ~(CCR_C | CCR_X | CCR_V);
            }
            else
            {
                std::uint32_t bits = v.bits;
                bool carry = false;
                const int n = static_cast<int>(src.mode == Operand::Immediate ? (count.bits & 0xFF) : (count.bits & 63));
                Shift(bits, size, n, op, carry);
                v.bits = (v.bits & ~mask) | bits;
                Write(path, dst, size, v, instruction);
                SetNZ(path, v, size);
                // SetNZ has just cleared C. With a count of 0 that is right, and X keeps its
                // value, so both are left alone in that case.
                if (n > 0)
                    path.ccr = static_cast<unsigned>((path.ccr & ~(CCR_C | CCR_X)) | (carry ? (CCR_C | (op[0] == 'r' ? 0 : CCR_X)) : 0));
            }
        }
        else if (op == "exg")
        {
            Operand x = src, y = dst;
            // Both values are taken before either is written; otherwise the second register would
            // get back its own value.
            const Value vx = Reg(path, x), vy = Reg(path, y);
            Write(path, x, 4, vy, instruction);
            Write(path, y, 4, vx, instruction);
        }
        else if (op == "mulu" || op == "muls" || op == "divu" || op == "divs")
        {
            const Value a = Read(path, src, 2);
            Value b = Reg(path, dst);
            // A multiplication uses just the low word of the destination, so an unknown upper half
            // does no harm. A division needs all 32 bits.
            if (a.Known(0xFFFF) && b.Known(op[0] == 'm' ? 0xFFFFu : 0xFFFFFFFFu))
            {
                std::uint32_t r = 0;
                if (op == "mulu")
                    r = (a.bits & 0xFFFF) * (b.bits & 0xFFFF);
                else if (op == "muls")
                    r = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(a.bits & 0xFFFF)) *
                                                   static_cast<std::int32_t>(static_cast<std::int16_t>(b.bits & 0xFFFF)));
                else if ((a.bits & 0xFFFF) != 0 && op == "divu" && b.bits / (a.bits & 0xFFFF) <= 0xFFFF)
                    r = (b.bits % (a.bits & 0xFFFF)) << 16 | (b.bits / (a.bits & 0xFFFF));
                else
                {
                    Clobber(path, dst);
                    path.ccrKnown = 0;
                    path.pc = next;
                    return true;
                }
                Write(path, dst, 4, Value::Of(r), instruction);
                SetNZ(path, Value::Of(r), 4);
            }
            else
            {
                Write(path, dst, 4, Value::Unknown(a.Known(0xFFFF) ? b.origin : a.origin), instruction);
                path.ccrKnown = 0;
            }
        }
        else if (op == "nop" || op == "reset" || op == "tas" || op == "trap" || op == "illegal" || op == "stop")
        {
            if (op == "stop" || op == "illegal")
            {
                // Nothing is run past these, and the registers as they stand are a full end of the
                // path, not one cut short.
                End(path);
                return false;
            }
            if (op == "trap")
            {
                Note(instruction.line, "a trap is not followed: what it writes is not known");
                ForgetRegisters(path, "the registers after the trap");
            }
        }
        else
        {
            // Whatever has no case above is treated as changing its destination and the flags, and
            // the path goes on. Values worked out before it stay usable in the other registers.
            Note(instruction.line, "`" + op + "` is not followed: the registers it changes are not known");
            Clobber(path, dst);
            path.ccrKnown = 0;
        }
        path.pc = next;
        return true;
    }

    const AsmProgram& m_program;
    const std::vector<Instruction>& m_code;
    int m_firstLine;
    int m_lastLine;
    bool m_linesGiven;
    Path m_start; // what an entry starts from: every register but the stack pointer not known
    bool m_startMade = false;
    std::uint64_t m_entrySteps = 0; // the steps of the entry being run
    std::uint64_t m_pathIds = 0;
    // Marks what any path of any entry has run. NextEntry picks the routines still to be run by
    // it.
    std::vector<bool> m_visited;
    std::vector<std::string> m_origins;
    std::map<std::string, int> m_originIndex;
    // Grows through the whole run and is never cleared, because histories hold indices into it.
    std::vector<Fork> m_forks;
    std::vector<EntryEnd> m_ends;
    std::vector<int> m_unknownWrites;
    std::vector<RegisterWrite> m_writes;
    std::unordered_set<std::uint64_t> m_writeSeen;
    std::vector<SourceNote> m_notes;
    std::set<std::string> m_noted;
    // Origins of the unknown addresses already remarked on. The three remarks on such addresses
    // share the set, so an address gets one of them, at the first command stored through it.
    std::set<int> m_unknownDestinations;
    // Counts over all entries and is not set back, unlike `m_entrySteps`: once it reaches the
    // limit of the run, later entries are cut at their first instruction.
    std::uint64_t m_steps = 0;
};
} // namespace

// The whole file is meant when `firstLine` is 1 or less and `lastLine` is INT_MAX; any other pair
// reads those lines, both ends included. Each call uses a Runner of its own, so nothing carries
// over from one run to the next.
RunResult RunProgram(const AsmProgram& program, int firstLine, int lastLine)
{
    return Runner(program, firstLine, lastLine).Run();
}
