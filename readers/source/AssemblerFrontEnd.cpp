// Conditional assembly, macros and repeats, in the forms of asm68k/SNASM, vasm, AS, Devpac and GNU as,
// and the C preprocessor in front of GNU as.
#include "readers/source/AssemblerFrontEnd.h"

#include "readers/source/CPreprocessor.h"
#include "readers/source/SourceText.h"
#include "readers/source/SymbolTable.h"

#include <cctype>

namespace
{
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' || c == '?';
}

// The operations that open and close bodies start with m, r, e or a dot: most statements are told
// apart by that letter alone.
bool IsMacroStart(std::string_view op)
{
    if (op.empty() || (op.front() != 'm' && op.front() != '.'))
        return false;
    return op == "macro" || op == ".macro" || op == "macros";
}

bool IsMacroEnd(std::string_view op)
{
    return op == "endm" || op == ".endm" || op == "endmacro" || op == ".endmacro";
}

bool IsRepeatStart(std::string_view op)
{
    if (op.empty() || (op.front() != 'r' && op.front() != '.'))
        return false;
    return op == "rept" || op == ".rept";
}

// AS ends a repeat with endm, the others with endr.
bool IsRepeatEnd(std::string_view op)
{
    return op == "endr" || op == ".endr" || op == "endm" || op == ".endm";
}

// The operation of a line, for telling where a macro's body ends, without its comments.
std::string OperationOf(std::string_view line, AssemblerDialect dialect)
{
    bool inComment = false;
    std::vector<std::string_view> statements;
    SplitCode(line, dialect, inComment, statements);
    for (const std::string_view code : statements)
    {
        const AsmStatement statement = ParseAsmStatement(code);
        if (!statement.op.empty())
            return statement.op;
    }
    return {};
}

// A call's arguments: split at commas outside parentheses, quotes and <...>; the angle brackets of
// an argument that holds commas are removed. GNU as also separates arguments by blanks (a comma with
// blanks around it is one separator).
std::vector<std::string> SplitArguments(std::string_view text, bool gnu)
{
    std::vector<std::string> arguments;
    if (Trim(text).empty())
        return arguments;
    std::string current;
    OperandScan scan;
    int angle = 0;
    auto finish = [&]()
    {
        std::string_view argument = Trim(current);
        if (argument.size() >= 2 && argument.front() == '<' && argument.back() == '>')
            argument = argument.substr(1, argument.size() - 2);
        arguments.emplace_back(argument);
        current.clear();
    };
    bool blankAfter = false; // GNU: blanks ended the argument being read, unless a comma follows
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blankAfter && !blank)
        {
            blankAfter = false;
            if (c != ',')
                finish();
        }
        if (scan.InString(c))
        {
            current += c;
            continue;
        }
        if (c == '<' && (current.empty() || angle > 0))
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        if ((c == ',' || (gnu && blank)) && scan.depth <= 0 && angle == 0)
        {
            if (c == ',')
                finish();
            else if (!Trim(current).empty())
                blankAfter = true;
            continue;
        }
        current += c;
    }
    finish();
    return arguments;
}

std::string ToLowerCopy(std::string_view text)
{
    return ToLower(text);
}

// Whether a line is a directive of the C preprocessor, as code run through cpp writes them: the # glued
// to #define NAME, #undef NAME, #ifdef NAME, #ifndef NAME, #include "file" or <file>, #if, #elif,
// #else or #endif. A comment line of GNU as (# text) is none of them.
bool IsPreprocessorDirective(std::string_view line)
{
    const std::string_view code = Trim(line);
    if (code.size() < 3 || code.front() != '#')
        return false;
    size_t end = 1;
    while (end < code.size() && std::isalpha(static_cast<unsigned char>(code[end])))
        ++end;
    const std::string_view word = code.substr(1, end - 1);
    const std::string_view rest = Trim(code.substr(end));
    if (end < code.size() && !std::isspace(static_cast<unsigned char>(code[end])) &&
        !(code[end] == '(' && (word == "if" || word == "elif")) && !(code[end] == '/'))
        return false;
    auto name = [&rest]()
    {
        size_t length = 0;
        while (length < rest.size() && IsNameChar(rest[length]) && rest[length] != '.' &&
               rest[length] != '@' && rest[length] != '?')
            ++length;
        return length > 0 && !std::isdigit(static_cast<unsigned char>(rest.front()));
    };
    if (word == "define" || word == "undef" || word == "ifdef" || word == "ifndef")
        return name();
    if (word == "include")
        return !rest.empty() && (rest.front() == '"' || rest.front() == '<');
    if (word == "if" || word == "elif")
        return !rest.empty();
    return word == "else" || word == "endif";
}

// Whether the file is read through the C preprocessor: it holds its directives.
bool UsesCPreprocessor(std::string_view text)
{
    // Only a line whose code starts with # can be one: found with a search for the character.
    for (size_t hash = text.find('#'); hash != std::string_view::npos; hash = text.find('#', hash + 1))
    {
        size_t start = hash;
        while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t'))
            --start;
        if (start > 0 && text[start - 1] != '\n')
            continue;
        const size_t end = text.find('\n', hash);
        if (IsPreprocessorDirective(text.substr(hash, end == std::string_view::npos ? end : end - hash)))
            return true;
    }
    return false;
}
} // namespace

std::string MacroCallsText(const StatementPlace& place)
{
    // The innermost calls; past a few, how many more there are around them.
    constexpr size_t CALLS_SAID = 3;
    std::string text;
    for (size_t i = 0; i < place.calls.size() && i < CALLS_SAID; ++i)
        text += (i == 0 ? "in the macro `" : ", in the macro `") + Quoted(place.calls[i].name) +
                "` called at line " + std::to_string(place.calls[i].line);
    if (place.calls.size() > CALLS_SAID)
        text += ", and " + std::to_string(place.calls.size() - CALLS_SAID) + " calls around them";
    return text;
}

StatementPlace AssemblerFrontEnd::Handler::Place() const
{
    if (!m_frontEnd)
        return {};
    return m_frontEnd->PlaceOf(m_frontEnd->m_lineFrames, m_frontEnd->m_standing);
}

ReadError AssemblerFrontEnd::Handler::ErrorHere(int line, std::string token, std::string message) const
{
    const StatementPlace place = Place();
    if (place.calls.empty())
        return {line, std::move(token), std::move(message)};
    return {place.line, std::move(token), std::move(message) + "; " + MacroCallsText(place)};
}

AssemblerFrontEnd::AssemblerFrontEnd(std::string_view text, AssemblerDialect dialect,
                                     std::map<std::string, std::int64_t> defines)
    : m_text(text), m_dialect(dialect), m_defines(std::move(defines))
{
}

StatementPlace AssemblerFrontEnd::PlaceOf(size_t frames, int line) const
{
    StatementPlace place;
    place.line = line;
    for (size_t i = std::min(frames, m_frames.size()); i-- > 0;)
        if (m_frames[i].isMacro)
            place.calls.push_back({m_frames[i].name, m_frames[i].callLine});
    return place;
}

bool AssemblerFrontEnd::Preprocess()
{
    // cpp runs over the whole file before the assembler reads any of it: its output is the file's
    // lines, each with its own number, without the directives, the lines of branches not taken and C's
    // comments, and with its macros replaced by what they stand for.
    SymbolTable symbols(m_defines, NumberSyntax::C);
    CPreprocessor preprocessor(m_text, symbols, CPreprocessor::Language::Assembler);
    ReadError expandError;
    const bool read = preprocessor.Run(
        [&](std::string_view code, int line)
        {
            if (!expandError.message.empty())
                return;
            PreprocessedLine expanded{{}, line};
            std::string message;
            if (!preprocessor.Expand(code, true, expanded.text, message))
                expandError = {line, std::string(Trim(code)), message};
            else
                m_preprocessedLines.push_back(std::move(expanded));
        },
        *m_error, [this](int line, std::string text) { m_handler->Note(line, std::move(text)); });
    if (!read)
    {
        m_failed = true;
        return false;
    }
    if (!expandError.message.empty())
    {
        Fail(expandError.line, std::move(expandError.token), std::move(expandError.message));
        return false;
    }
    return true;
}

std::string AssemblerFrontEnd::ExpansionLimit()
{
    return "repeats and macros expand to more than " + std::to_string(EXPANDED_LINE_LIMIT) + " lines or " +
           std::to_string(EXPANDED_BYTE_LIMIT / (1024 * 1024)) + " MiB: past the reader's limit";
}

void AssemblerFrontEnd::Fail(int line, std::string token, std::string message)
{
    if (m_failed)
        return;
    m_failed = true;
    *m_error = {line, std::move(token), std::move(message)};
}

void AssemblerFrontEnd::FailAtEnd(const Frame& frame, std::string message)
{
    // At the call (or the rept) whose body ends, with the calls around it.
    const StatementPlace place = PlaceOf(m_frames.size() - 1, frame.callLine);
    Fail(place.line, frame.name, place.calls.empty() ? message : message + "; " + MacroCallsText(place));
}

void AssemblerFrontEnd::FailHere(int number, std::string token, std::string message)
{
    const StatementPlace place = PlaceOf(m_lineFrames, m_standing);
    if (place.calls.empty())
        return Fail(number, std::move(token), std::move(message));
    Fail(place.line, std::move(token), std::move(message) + "; " + MacroCallsText(place));
}

bool AssemblerFrontEnd::NextLine(std::string_view& line, int& number)
{
    while (!m_frames.empty())
    {
        Frame& frame = m_frames.back();
        if (frame.next == frame.lines.size() && frame.repeatsLeft > 0)
        {
            if (m_conditions.size() > frame.conditions)
            {
                FailAtEnd(frame, "a conditional block (if) left open at the end of the repeated body");
                return false;
            }
            --frame.repeatsLeft;
            frame.next = 0;
        }
        if (frame.next < frame.lines.size())
        {
            m_standing = frame.standing[frame.next];
            m_lineFrames = m_frames.size();
            line = frame.lines[frame.next++];
            number = frame.line;
            return true;
        }
        // The assemblers refuse an if that a macro's or a repeat's body leaves open.
        if (m_conditions.size() > frame.conditions)
        {
            FailAtEnd(frame, std::string("a conditional block (if) left open at the end of ") +
                                 (frame.isMacro ? "the macro" : "the repeated body"));
            return false;
        }
        m_frames.pop_back();
    }
    m_lineFrames = 0;
    if (m_preprocessed)
    {
        if (m_nextPreprocessed >= m_preprocessedLines.size())
            return false;
        const PreprocessedLine& taken = m_preprocessedLines[m_nextPreprocessed++];
        line = taken.text;
        number = m_lineNumber = m_standing = taken.line;
        return true;
    }
    if (m_position >= m_text.size())
        return false;
    auto takeLine = [this]()
    {
        const size_t end = m_text.find('\n', m_position);
        std::string_view taken = m_text.substr(
            m_position, end == std::string_view::npos ? std::string_view::npos : end - m_position);
        if (!taken.empty() && taken.back() == '\r')
            taken.remove_suffix(1);
        m_position = end == std::string_view::npos ? m_text.size() : end + 1;
        ++m_lineNumber;
        return taken;
    };
    line = takeLine();
    number = m_standing = m_lineNumber;
    // AS continues a line that ends in a backslash after a blank or a comma on the next one.
    auto continues = [](std::string_view text)
    {
        const std::string_view trimmed = Trim(text);
        return trimmed.size() > 1 && trimmed.back() == '\\' &&
               (std::isspace(static_cast<unsigned char>(trimmed[trimmed.size() - 2])) ||
                trimmed[trimmed.size() - 2] == ',');
    };
    if (m_dialect != AssemblerDialect::Motorola || line.find('\\') == std::string_view::npos ||
        !continues(line))
        return true;
    m_joined.assign(line);
    while (continues(m_joined) && m_position < m_text.size())
    {
        m_joined.resize(m_joined.find_last_of('\\'));
        m_joined += ' ';
        m_joined.append(takeLine());
    }
    line = m_joined;
    return true;
}

bool AssemblerFrontEnd::Run(Handler& handler, Decisions& decisions, ReadError& error)
{
    m_handler = &handler;
    m_decisions = &decisions;
    m_error = &error;
    handler.m_frontEnd = this;
    struct Detach
    {
        Handler& handler;
        ~Detach() { handler.m_frontEnd = nullptr; }
    } detach{handler};
    m_preprocessed = UsesCPreprocessor(m_text);
    if (m_preprocessed && !Preprocess())
        return false;
    std::string_view line;
    int number = 0;
    while (!m_failed && !handler.Failed() && !m_ended && NextLine(line, number))
        ReadLine(line, number);
    if (handler.Failed())
        return false;
    if (!m_failed && m_capture != Capture::None)
        Fail(m_captureStanding, m_capture == Capture::Macro ? m_captured.name : "rept",
             m_capture == Capture::Macro ? "a macro definition without its endm" : "a rept without its endr");
    if (!m_failed && !m_conditions.empty())
        Fail(m_lineNumber, "", "a conditional block (if) without its endif");
    return !m_failed;
}

void AssemblerFrontEnd::ReadLine(std::string_view line, int number)
{
    if (m_capture != Capture::None)
    {
        // A body is kept as written; only its nesting is followed to find its end.
        const std::string op = OperationOf(line, m_dialect);
        const bool macro = m_capture == Capture::Macro;
        if (macro ? IsMacroStart(op) : IsRepeatStart(op))
            ++m_captureDepth;
        else if (macro ? IsMacroEnd(op) : IsRepeatEnd(op))
        {
            if (m_captureDepth-- == 0)
            {
                m_capture = Capture::None;
                if (macro)
                {
                    m_macros[ToLowerCopy(m_captured.name)] = std::move(m_captured);
                    m_captured = Macro();
                    return;
                }
                // A repeat is its body, the given number of times, read where it stands.
                std::vector<std::string> body = std::move(m_captured.body);
                std::vector<int> standing = std::move(m_captured.bodyLines);
                m_captured = Macro();
                if (m_repeatCount <= 0)
                    return;
                std::uint64_t bodyBytes = 0;
                for (const std::string& bodyLine : body)
                    bodyBytes += bodyLine.size() + 1;
                const auto count = static_cast<std::uint64_t>(m_repeatCount);
                if (count > EXPANDED_LINE_LIMIT ||
                    count * body.size() + m_expandedLines > EXPANDED_LINE_LIMIT ||
                    count * bodyBytes + m_expandedBytes > EXPANDED_BYTE_LIMIT)
                    return Fail(number, "rept", ExpansionLimit());
                m_expandedLines += count * body.size();
                m_expandedBytes += count * bodyBytes;
                Frame frame;
                frame.lines = std::move(body);
                frame.standing = std::move(standing);
                frame.repeatsLeft = m_repeatCount - 1;
                frame.line = m_captureLine;
                frame.callLine = m_captureStanding;
                frame.name = "rept";
                frame.conditions = m_conditions.size();
                m_frames.push_back(std::move(frame));
                return;
            }
        }
        m_captured.body.emplace_back(line);
        m_captured.bodyLines.push_back(m_standing);
        return;
    }
    SplitCode(line, m_dialect, m_inComment, m_statements);
    // A statement only queues what a macro expands to, so the list stays as it is while it is read.
    for (const std::string_view code : m_statements)
    {
        if (m_failed || m_handler->Failed())
            return;
        ReadStatement(code, number);
        if (m_capture != Capture::None)
            return; // the rest of a line that opens a macro is not read as code
        if (m_exited || m_ended)
            break;
    }
    // After mexit the frames it emptied are dropped by NextLine, once this line is done with them.
    m_exited = false;
}

void AssemblerFrontEnd::ReadStatement(std::string_view code, int number)
{
    const AsmStatement statement = ParseAsmStatement(code);
    // Without --bitwise-or GNU as would start a comment at a | glued between two operands, which is
    // read as OR here: the reading is said, as the input cannot tell which was meant.
    if (m_dialect == AssemblerDialect::Gnu && Active() && code.find('|') != std::string_view::npos)
        if (const size_t bar = FindGluedOrBar(code); bar != std::string_view::npos)
            m_handler->Note(number, "the | in `" + Quoted(Trim(code)) +
                                        "` is read as OR, as GNU as reads it with --bitwise-or; without that "
                                        "option it starts a comment, and the statement is `" +
                                        Quoted(Trim(code.substr(0, bar))) + "`");
    if (Conditional(statement, number) || !Active())
        return;

    if (IsMacroStart(statement.op))
        return StartMacro(statement, number);
    if (IsRepeatStart(statement.op))
    {
        // A count that depends on where code sits ((.b-.a)/$40) is not known here: the body is not
        // read, and a note says so. The first pass records the counts for the second.
        constexpr std::int64_t UNKNOWN_COUNT = -1;
        std::int64_t repeats = 0;
        if (m_decisions->replay)
        {
            repeats = m_decisions->nextCount < m_decisions->counts.size()
                          ? m_decisions->counts[m_decisions->nextCount++]
                          : 0;
            if (repeats == UNKNOWN_COUNT)
                m_handler->Note(number, "a repeat count that is not known here (`" +
                                            Quoted(statement.operands) + "`): its body is not read");
        }
        else
        {
            const ExpressionValue count = m_handler->Evaluate(statement.operands);
            if (count.kind == ExpressionValue::Error)
                return FailHere(number, std::string(statement.operands), count.message);
            if (count.kind == ExpressionValue::Number && count.value < 0)
                return FailHere(number, std::string(statement.operands),
                                "a negative repeat count (" + std::to_string(count.value) + ")");
            repeats = count.kind == ExpressionValue::Number ? count.value : UNKNOWN_COUNT;
            m_decisions->counts.push_back(repeats);
        }
        m_capture = Capture::Repeat;
        m_captureDepth = 0;
        m_captureLine = number;
        m_captureStanding = m_standing;
        m_repeatCount = repeats;
        return;
    }
    const std::string_view op = statement.op;
    if (!op.empty() && (op.front() == 'm' || op.front() == '.') && (op == "mexit" || op == ".exitm"))
    {
        for (size_t i = m_frames.size(); i-- > 0;)
            if (m_frames[i].isMacro)
            {
                if (m_conditions.size() > m_frames[i].conditions)
                    m_conditions.resize(m_frames[i].conditions);
                // The line being read may be one of these frames' lines: they are emptied of what is
                // left to read, and NextLine drops them once the line is done.
                for (size_t j = i; j < m_frames.size(); ++j)
                {
                    m_frames[j].next = m_frames[j].lines.size();
                    m_frames[j].repeatsLeft = 0;
                }
                m_exited = true;
                return;
            }
        return FailHere(number, std::string(statement.opText), statement.op + " outside a macro");
    }
    if (!statement.op.empty() && (statement.op.front() == 'e' || statement.op.front() == '.') &&
        (IsMacroEnd(statement.op) || IsRepeatEnd(statement.op)))
        return FailHere(number, std::string(statement.opText),
                        "an " + std::string(statement.opText) + " without its " +
                            (statement.op == "endr" || statement.op == ".endr" ? "rept" : "macro or rept"));
    if (!statement.op.empty())
    {
        const auto macro = m_macros.find(statement.op);
        if (macro != m_macros.end())
        {
            if (!statement.label.empty())
                m_handler->Take(AsmStatement{statement.label, {}, {}, 0, {}, false, false}, number);
            return Expand(macro->second, statement, number);
        }
    }
    std::string_view bare = statement.op;
    if (bare.size() > 1 && bare.front() == '.')
        bare.remove_prefix(1);
    // The assembler stops at an error the source raises where it is assembled.
    if (bare == "fail" || bare == "error" || bare == "err" || bare == "fatal")
        return FailHere(number, std::string(statement.opText),
                        "the source stops here with its own error" +
                            (statement.operands.empty() ? std::string() : ": " + Quoted(statement.operands)));
    if (bare == "include" || bare == "incbin" || bare == "binclude")
        m_handler->Note(number, "`" + std::string(statement.opText) + " " + Quoted(statement.operands) +
                                    "` is not followed: only this file is read");
    if (bare == "end")
    {
        m_handler->Take(statement, number);
        return End(number);
    }
    m_handler->Take(statement, number);
}

void AssemblerFrontEnd::End(int number)
{
    // Nothing after `end` is assembled; code left there is said, as it may be what was meant to count.
    m_ended = true;
    bool inComment = m_inComment;
    std::vector<std::string_view> statements;
    int line = m_lineNumber;
    bool code = false;
    auto holdsCode = [&](std::string_view text)
    {
        SplitCode(text, m_dialect, inComment, statements);
        for (const std::string_view statement : statements)
            code = code || !ParseAsmStatement(statement).op.empty();
        return code;
    };
    if (m_preprocessed)
        for (size_t next = m_nextPreprocessed; next < m_preprocessedLines.size() && !code; ++next)
        {
            line = m_preprocessedLines[next].line;
            holdsCode(m_preprocessedLines[next].text);
        }
    else
        ForEachLineWhile(m_text.substr(m_position),
                         [&](std::string_view text, int)
                         {
                             ++line;
                             return !holdsCode(text);
                         });
    if (code)
        m_handler->Note(number, "the code after `end` (from line " + std::to_string(line) +
                                    ") is not read, as the assembler reads nothing after end");
}

bool AssemblerFrontEnd::Conditional(const AsmStatement& statement, int number)
{
    const std::string& op = statement.op;
    // Every conditional directive starts with i or e, after GNU's dot.
    const char first = op.size() > 1 && op.front() == '.' ? op[1] : op.empty() ? '\0' : op.front();
    if (first != 'i' && first != 'e')
        return false;
    const std::string_view bare = op.front() == '.' ? std::string_view(op).substr(1) : std::string_view(op);
    const bool opens = bare == "if" || bare == "ifdef" || bare == "ifndef" || bare == "ifeq" ||
                       bare == "ifne" || bare == "ifgt" || bare == "ifge" || bare == "iflt" ||
                       bare == "ifle" || bare == "ifb" || bare == "ifnb" || bare == "ifc" || bare == "ifnc";
    const bool elseIf = bare == "elseif" || bare == "elif";
    const bool isElse = bare == "else";
    const bool closes = bare == "endif" || bare == "endc";
    if (!opens && !elseIf && !isElse && !closes)
        return false;
    if (opens)
    {
        if (!Active())
        {
            m_conditions.push_back({false, true, false});
            return true;
        }
        signed char result = 0;
        if (Decide(statement.operands, std::string(bare), number, result))
            m_conditions.push_back({true, result != 0, result == 1});
        return true;
    }
    if (m_conditions.empty())
    {
        FailHere(number, std::string(statement.opText), "an " + std::string(bare) + " without its if");
        return true;
    }
    Condition& condition = m_conditions.back();
    if (!closes && condition.sawElse)
    {
        FailHere(number, std::string(statement.opText),
                 isElse ? "a second else in one conditional block"
                        : "an " + std::string(bare) + " after the else of its if");
        return true;
    }
    if (closes)
        m_conditions.pop_back();
    else if (isElse)
        condition.Else();
    else if (condition.ElseIfSkipped())
        condition.active = false;
    else
    {
        signed char result = 0;
        if (Decide(statement.operands, "if", number, result))
        {
            condition.active = result == 1;
            condition.taken = result != 0;
        }
    }
    return true;
}

bool AssemblerFrontEnd::Decide(std::string_view condition, const std::string& op, int number,
                               signed char& result)
{
    if (m_decisions->replay)
    {
        result = m_decisions->nextBranch < m_decisions->branches.size()
                     ? m_decisions->branches[m_decisions->nextBranch++]
                     : 0;
        if (result == UNDECIDED && m_decisions->nextUndecided < m_decisions->undecided.size())
            m_handler->Note(number, m_decisions->undecided[m_decisions->nextUndecided++]);
        return true;
    }
    const std::string_view operand = Trim(condition);
    if (op == "ifdef" || op == "ifndef")
    {
        if (!IsAsmIdentifier(operand))
        {
            FailHere(number, std::string(operand), op + " takes one name");
            return false;
        }
        result = m_handler->IsDefined(std::string(operand)) == (op == "ifdef") ? 1 : 0;
    }
    else if (op == "ifb" || op == "ifnb")
        result = operand.empty() == (op == "ifb") ? 1 : 0;
    else if (op == "ifc" || op == "ifnc")
    {
        // Two strings compared as written: ifc 'w','\0'.
        const std::vector<std::string_view> parts = SplitOperands(operand);
        auto unquoted = [](std::string_view s)
        {
            s = Trim(s);
            if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
                s = s.substr(1, s.size() - 2);
            return s;
        };
        if (parts.size() != 2)
        {
            FailHere(number, std::string(operand), op + " compares two strings");
            return false;
        }
        result = (unquoted(parts[0]) == unquoted(parts[1])) == (op == "ifc") ? 1 : 0;
    }
    else
    {
        const ExpressionValue value = m_handler->Evaluate(operand);
        if (value.kind == ExpressionValue::Error)
        {
            FailHere(number, value.token, value.message);
            return false;
        }
        // A condition on what is not known here (a name defined in another file, where code sits as
        // in `if * <> 0` around a fatal) is not guessed: no branch of it is read, and a note says so.
        if (value.kind == ExpressionValue::Unknown || value.kind == ExpressionValue::Address)
        {
            std::string why = "a condition on ";
            if (value.kind == ExpressionValue::Unknown)
                why += value.unknown.front() + ", defined nowhere here (`" + Quoted(operand) +
                       "`): no branch of it is read; give " + value.unknown.front() +
                       " with -D to choose one";
            else
                why +=
                    "an address (`" + Quoted(operand) + "`) cannot be decided here: no branch of it is read";
            m_decisions->branches.push_back(UNDECIDED);
            m_decisions->undecided.push_back(std::move(why));
            result = UNDECIDED;
            return true;
        }
        const std::int64_t v = value.value;
        const bool taken = op == "if" || op == "ifne" ? v != 0
                           : op == "ifeq"             ? v == 0
                           : op == "ifgt"             ? v > 0
                           : op == "ifge"             ? v >= 0
                           : op == "iflt"             ? v < 0
                                                      : v <= 0;
        result = taken ? 1 : 0;
    }
    m_decisions->branches.push_back(result);
    return true;
}

void AssemblerFrontEnd::StartMacro(const AsmStatement& statement, int number)
{
    Macro macro;
    std::string_view parameters = statement.operands;
    if (!statement.label.empty())
        macro.name = std::string(statement.label);
    else
    {
        // "macro NAME params" and GNU's ".macro NAME params".
        size_t end = 0;
        while (end < parameters.size() && IsNameChar(parameters[end]))
            ++end;
        macro.name = std::string(parameters.substr(0, end));
        parameters = Trim(parameters.substr(end));
        if (!parameters.empty() && parameters.front() == ',')
            parameters = Trim(parameters.substr(1));
    }
    if (macro.name.empty())
        return FailHere(number, std::string(statement.opText), "a macro without a name");
    // GNU's .macro separates its parameters, and a call its arguments, by blanks as well as commas,
    // wherever the line stands (a .macro at a line's start does not make the file GNU as's).
    macro.gnu = m_dialect != AssemblerDialect::Motorola || statement.op == ".macro";
    for (const std::string& parameter : SplitArguments(parameters, macro.gnu))
    {
        std::string name = parameter;
        std::string fallback;
        if (const size_t equals = name.find('='); equals != std::string::npos)
        {
            fallback = std::string(Trim(std::string_view(name).substr(equals + 1)));
            name.resize(equals);
        }
        if (const size_t colon = name.find(':'); colon != std::string::npos)
            name.resize(colon); // :req, :vararg
        name = std::string(Trim(name));
        if (!name.empty() && name.front() == '\\')
            name.erase(0, 1);
        if (!name.empty())
        {
            macro.parameterIndex.emplace(name, macro.parameters.size()); // the first of a name twice
            macro.parameters.push_back(name);
            macro.defaults.push_back(fallback);
        }
    }
    m_captured = std::move(macro);
    m_capture = Capture::Macro;
    m_captureDepth = 0;
    m_captureLine = number;
    m_captureStanding = m_standing;
}

void AssemblerFrontEnd::Expand(const Macro& macro, const AsmStatement& call, int number)
{
    // A limit is the whole expansion's: it is said at the line whose call started it.
    if (m_frames.size() >= static_cast<size_t>(MACRO_DEPTH_LIMIT))
        return Fail(number, std::string(call.opText),
                    "macro calls nested more than " + std::to_string(MACRO_DEPTH_LIMIT) +
                        " deep: past the reader's depth limit");
    if (m_expandedLines + macro.body.size() > EXPANDED_LINE_LIMIT)
        return Fail(number, std::string(call.opText), ExpansionLimit());
    m_expandedLines += macro.body.size();

    const std::vector<std::string> given = SplitArguments(call.operands, macro.gnu);
    // GNU as also gives an argument by its parameter's name (SETR val=2), and the next one without a
    // name goes to the parameter after it.
    std::vector<std::string> arguments;
    arguments.reserve(given.size());
    size_t nextArgument = 0;
    for (const std::string& text : given)
    {
        size_t place = nextArgument;
        std::string value = text;
        if (macro.gnu)
            if (const size_t equals = text.find('=');
                equals != std::string::npos && equals + 1 < text.size() && text[equals + 1] != '=')
                if (const auto parameter =
                        macro.parameterIndex.find(Trim(std::string_view(text).substr(0, equals)));
                    parameter != macro.parameterIndex.end())
                {
                    place = parameter->second;
                    value = std::string(Trim(std::string_view(text).substr(equals + 1)));
                }
        if (arguments.size() <= place)
            arguments.resize(place + 1);
        arguments[place] = std::move(value);
        nextArgument = place + 1;
    }
    auto argument = [&](size_t index) -> std::string
    {
        if (index < arguments.size() && !arguments[index].empty())
            return arguments[index];
        return index < macro.defaults.size() ? macro.defaults[index] : std::string();
    };
    const std::string unique = "_" + std::to_string(++m_uniqueCounter);
    const std::string count = std::to_string(given.size());
    const std::string_view allArguments = Trim(call.operands);
    const std::string size = call.size ? std::string(1, call.size) : std::string();
    bool bareNames = !macro.parameters.empty();
    for (const std::string& line : macro.body)
        if (line.find('\\') != std::string::npos)
            bareNames = false;

    // A line is counted as it is built: an argument standing many times in a line could make it
    // larger than the whole budget.
    std::string out;
    auto withinLimit = [this, &out]() { return m_expandedBytes + out.size() <= EXPANDED_BYTE_LIMIT; };

    Frame frame;
    frame.line = number;
    frame.callLine = m_standing;
    frame.standing = macro.bodyLines;
    frame.conditions = m_conditions.size();
    frame.isMacro = true;
    frame.name = macro.name;
    frame.lines.reserve(macro.body.size());
    for (const std::string& line : macro.body)
    {
        out.clear();
        out.reserve(line.size());
        for (size_t i = 0; i < line.size();)
        {
            const char c = line[i];
            if (c == '\\' && i + 1 < line.size())
            {
                const char next = line[i + 1];
                if (next == '@')
                {
                    out += unique;
                    i += 2;
                    continue;
                }
                if (next == '0')
                {
                    out += size;
                    i += 2;
                    continue;
                }
                if (next == '#')
                {
                    out += count; // the number of arguments (asm68k, vasm)
                    i += 2;
                    continue;
                }

                if (next >= '1' && next <= '9')
                {
                    out += argument(static_cast<size_t>(next - '1'));
                    i += 2;
                    if (!withinLimit())
                        return Fail(number, std::string(call.opText), ExpansionLimit());
                    continue;
                }
                if (next == '(' && i + 2 < line.size() && line[i + 2] == ')')
                {
                    i += 3; // GNU's \() separates a parameter from what follows
                    continue;
                }
                // \name: the longest parameter name that stands there.
                size_t end = i + 1;
                while (end < line.size() && IsNameChar(line[end]))
                    ++end;
                const std::string_view word = std::string_view(line).substr(i + 1, end - i - 1);
                if (const auto parameter = macro.parameterIndex.find(word);
                    parameter != macro.parameterIndex.end())
                {
                    out += argument(parameter->second);
                    i = end;
                    if (!withinLimit())
                        return Fail(number, std::string(call.opText), ExpansionLimit());
                    continue;
                }
                if (ToLower(word) == "narg")
                {
                    out += count;
                    i = end;
                    continue;
                }
                if (word == "_")
                {
                    out.append(allArguments); // every argument as the call writes them (asm68k)
                    i = end;
                    if (!withinLimit())
                        return Fail(number, std::string(call.opText), ExpansionLimit());
                    continue;
                }
            }
            if (IsNameChar(c) && (i == 0 || !IsNameChar(line[i - 1])))
            {
                size_t end = i;
                while (end < line.size() && IsNameChar(line[end]))
                    ++end;
                const std::string_view word = std::string_view(line).substr(i, end - i);
                bool found = false;
                if (ToLower(word) == "narg")
                {
                    out += count;
                    found = true;
                }
                if (bareNames && !found)
                    if (const auto parameter = macro.parameterIndex.find(word);
                        parameter != macro.parameterIndex.end())
                    {
                        out += argument(parameter->second);
                        found = true;
                        if (!withinLimit())
                            return Fail(number, std::string(call.opText), ExpansionLimit());
                    }
                if (!found)
                    out.append(word);
                i = end;
                continue;
            }
            out += c;
            ++i;
        }
        m_expandedBytes += out.size() + 1;
        if (m_expandedBytes > EXPANDED_BYTE_LIMIT)
            return Fail(number, std::string(call.opText), ExpansionLimit());
        frame.lines.push_back(out);
    }
    m_frames.push_back(std::move(frame));
}
