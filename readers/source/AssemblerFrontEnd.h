// The layers of an assembler in front of its statements: the C preprocessor where the file uses it (GNU
// as run through cpp), then comments are removed, conditional assembly keeps only the branches taken,
// and macros and repeats are expanded where they are called. What comes out is the stream of
// statements an assembler would assemble, each with the line of the file it comes from (a macro's
// statements carry the line of the call; where a statement stands is asked of Handler::Place).
#pragma once

#include "readers/source/AssemblerSyntax.h"
#include "readers/source/ConditionalBlock.h"
#include "readers/source/Expression.h"
#include "readers/source/SourceRegisters.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A call of a macro: the macro's name as the call writes it, and the line of the file the call stands on.
struct MacroCall
{
    std::string name;
    int line = 0;
};

// Where a statement stands in the file: its own line (for a statement of a macro, the line of the
// macro's body it comes from) and the calls of macros that expanded it, the innermost first.
struct StatementPlace
{
    int line = 0;
    std::vector<MacroCall> calls;
};

// "in the macro `X` called at line N", with the calls around it; "" for a statement of no macro.
std::string MacroCallsText(const StatementPlace& place);

class AssemblerFrontEnd
{
public:
    class Handler
    {
    public:
        virtual ~Handler() = default;
        // Each statement that is assembled, in order.
        virtual void Take(const AsmStatement& statement, int line) = 0;
        // The value of a condition or a repeat count, with the names defined so far.
        virtual ExpressionValue Evaluate(std::string_view expression) = 0;
        virtual bool IsDefined(const std::string& name) = 0;
        // Stop at the first error a statement met.
        virtual bool Failed() const = 0;
        // Something passed over that the output should say.
        virtual void Note(int /*line*/, std::string /*text*/) {}

        // Where the statement being taken stands, while Take runs.
        StatementPlace Place() const;
        // An error about the statement being taken: at the line it stands on, and for a statement of a
        // macro with the call that expanded it; `line` is the line Take was given.
        ReadError ErrorHere(int line, std::string token, std::string message) const;

    private:
        friend class AssemblerFrontEnd;
        const AssemblerFrontEnd* m_frontEnd = nullptr;
    };

    // The decisions of conditional assembly and the counts of repeats, recorded on the first pass and
    // replayed on the second, so that both passes read the same statements whatever the second pass
    // learns further down.
    struct Decisions
    {
        std::vector<signed char> branches;  // 1 taken, 0 not, UNDECIDED: no branch of it taken
        std::vector<std::string> undecided; // why, for each UNDECIDED in order
        size_t nextUndecided = 0;
        std::vector<std::int64_t> counts;
        size_t nextBranch = 0;
        size_t nextCount = 0;
        bool replay = false;
    };

    // `defines` are the names given on the command line, which the C preprocessor's conditions see.
    AssemblerFrontEnd(std::string_view text, AssemblerDialect dialect,
                      std::map<std::string, std::int64_t> defines = {});

    // Runs the whole text through `handler`; false with `error` set when the text cannot be read.
    bool Run(Handler& handler, Decisions& decisions, ReadError& error);

private:
    struct Macro
    {
        std::string name;
        std::vector<std::string> parameters;                       // named ones; \1-\9 are always there
        std::map<std::string, size_t, std::less<>> parameterIndex; // each named parameter's place
        std::vector<std::string> defaults;
        std::vector<std::string> body;
        std::vector<int> bodyLines; // the line of the file each line of the body stands on
        bool bareNames = false;     // AS substitutes named parameters without a backslash
        bool gnu = false;           // defined with .macro: its arguments may be separated by blanks
    };

    struct Frame
    {
        std::vector<std::string> lines;
        std::vector<int> standing; // the line of the file each of `lines` stands on
        size_t next = 0;
        int line = 0;          // the line the statements of the outermost call carry
        int callLine = 0;      // the line of the file the call (or the rept) stands on
        size_t conditions = 0; // the depth of conditional assembly when it started
        bool isMacro = false;
        std::string name;             // the macro's name, for a message; "rept" for a repeat
        std::int64_t repeatsLeft = 0; // a repeat reads its body again this many times
    };

    using Condition = ConditionalBlock;

    enum class Capture
    {
        None,
        Macro,
        Repeat,
    };

    // A line of the file as the C preprocessor leaves it, with its number.
    struct PreprocessedLine
    {
        std::string text;
        int line;
    };

    bool Preprocess();
    bool NextLine(std::string_view& line, int& number);
    void ReadLine(std::string_view line, int number);
    void ReadStatement(std::string_view code, int number);
    bool Conditional(const AsmStatement& statement, int number);
    static constexpr signed char UNDECIDED = 2;
    bool Decide(std::string_view condition, const std::string& op, int number, signed char& result);
    void StartMacro(const AsmStatement& statement, int number);
    void Expand(const Macro& macro, const AsmStatement& call, int number);
    void Fail(int line, std::string token, std::string message);
    // An error about the statement being read, located as Handler::ErrorHere locates one.
    void FailHere(int number, std::string token, std::string message);
    StatementPlace PlaceOf(size_t frames, int line) const;
    // An error at the end of the body of `frame`, the innermost.
    void FailAtEnd(const Frame& frame, std::string message);
    void End(int number);
    static std::string ExpansionLimit();
    bool Active() const { return m_conditions.empty() || m_conditions.back().active; }

    std::string_view m_text;
    AssemblerDialect m_dialect;
    std::map<std::string, std::int64_t> m_defines;
    size_t m_position = 0;
    int m_lineNumber = 0;
    // The file's lines after the C preprocessor, for a file that uses it; read from `m_nextPreprocessed`.
    bool m_preprocessed = false;
    std::vector<PreprocessedLine> m_preprocessedLines;
    size_t m_nextPreprocessed = 0;
    // Where the line being read stands: its line in the file, and how many frames it is read inside.
    int m_standing = 0;
    size_t m_lineFrames = 0;
    bool m_inComment = false;
    std::string m_joined; // a line with its continuations

    Handler* m_handler = nullptr;
    Decisions* m_decisions = nullptr;
    ReadError* m_error = nullptr;
    bool m_failed = false;

    std::vector<Condition> m_conditions;
    std::map<std::string, Macro> m_macros; // by lower-case name
    // A deque: the line being read is a view into a frame's text, which a call's new frame must not move.
    std::deque<Frame> m_frames;
    std::uint64_t m_expandedLines = 0;
    std::uint64_t m_expandedBytes = 0;
    int m_uniqueCounter = 0;

    Capture m_capture = Capture::None;
    Macro m_captured;
    int m_captureDepth = 0;
    int m_captureLine = 0;
    int m_captureStanding = 0; // where the macro or rept being captured starts in the file
    std::int64_t m_repeatCount = 0;
    std::vector<std::string_view> m_statements;
    // A macro left by mexit: the rest of its line is not read (its statements are views into the frames
    // mexit empties, which stay until the line is done).
    bool m_exited = false;
    bool m_ended = false; // `end`: the assembler reads nothing after it
};

// The limits that keep a hostile input from running away: nested macro calls, and the lines and
// bytes produced by expanding macros and repeats in all. A whole game's disassembly expands to a few
// hundred thousand lines; the bytes match the largest input read, and both keep a run that reaches
// them under a second, each line being read twice.
constexpr int MACRO_DEPTH_LIMIT = 256;
constexpr std::uint64_t EXPANDED_LINE_LIMIT = 1'000'000;
constexpr std::uint64_t EXPANDED_BYTE_LIMIT = 16 * 1024 * 1024;
