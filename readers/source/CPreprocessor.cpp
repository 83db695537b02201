// The C preprocessor for register set-up code.
#include "readers/source/CPreprocessor.h"

#include "readers/source/SourceText.h"

#include <algorithm>
#include <cctype>

namespace
{
// Each expansion also counts as this many bytes: the work of an expansion is not only its text, and a
// chain of tiny bodies must not take millions of them to reach the budget.
constexpr size_t EXPANSION_OVERHEAD = 32;

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The code of a line: comments removed (a /* */ comment may run over lines, `inComment` carries it),
// strings and character constants kept only as their quotes so that nothing in them is read. In
// assembler code strings are kept as written (they are the data the program holds), and an apostrophe
// that no other closes on the line is a character of the code (GNU as's 'c, a comment's don't).
std::string StripComments(std::string_view line, bool& inComment, bool assembler)
{
    std::string code;
    code.reserve(line.size());
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (inComment)
        {
            if (c == '*' && next == '/')
            {
                inComment = false;
                ++i;
                code += ' ';
            }
            continue;
        }
        if (quote)
        {
            if (c == '\\')
            {
                if (quote == '\'')
                {
                    code += c;
                    if (i + 1 < line.size())
                        code += line[i + 1];
                }
                ++i;
            }
            else if (c == quote)
            {
                quote = 0;
                code += c;
            }
            else if (quote == '\'')
                code += c; // a character constant is a number: keep it
            continue;
        }
        if (c == '/' && next == '/')
            break;
        if (c == '/' && next == '*')
        {
            inComment = true;
            ++i;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            if (assembler)
            {
                const size_t close = line.find(c, i + 1);
                if (close != std::string_view::npos)
                {
                    code.append(line.substr(i, close + 1 - i));
                    i = close;
                    continue;
                }
                if (c == '\'')
                {
                    code += c;
                    continue;
                }
            }
            quote = c;
        }
        code += c;
    }
    return code;
}

std::string_view Word(std::string_view text, size_t& pos)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    const size_t start = pos;
    while (pos < text.size() && IsNameChar(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// For each '(' of `text` the position of the ')' that closes it, or npos when none does; found in one
// pass, so that a text of calls that never close is not scanned again from each of them. Quotes are
// skipped as CallArguments skips them: after one that does not close, nothing closes.
std::vector<size_t> MatchParentheses(std::string_view text)
{
    std::vector<size_t> match(text.size(), std::string_view::npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            const size_t end = text.find(c, i + 1);
            if (end == std::string_view::npos)
                break;
            i = end;
            continue;
        }
        if (c == '(')
            open.push_back(i);
        else if (c == ')' && !open.empty())
        {
            match[open.back()] = i;
            open.pop_back();
        }
    }
    return match;
}

// The arguments of a call whose '(' is at `open` and ')' at `close`: split at the top-level commas.
void CallArguments(std::string_view text, size_t open, size_t close, std::vector<std::string_view>& arguments)
{
    arguments.clear();
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i <= close; ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            const size_t end = text.find(c, i + 1);
            if (end == std::string_view::npos)
                break; // (MatchParentheses closes no call across a quote left open)
            i = end;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
        {
            arguments.push_back(Trim(text.substr(start, i - start)));
            return;
        }
        else if (c == ',' && depth == 1)
        {
            arguments.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
}
} // namespace

CPreprocessor::CPreprocessor(std::string_view text, SymbolTable& symbols, Language language)
    : m_text(text), m_symbols(symbols), m_language(language)
{
}

const CPreprocessor::Macro* CPreprocessor::Find(const std::string& name) const
{
    const auto found = m_macros.find(name);
    return found == m_macros.end() ? nullptr : &found->second;
}

bool CPreprocessor::Run(const std::function<void(std::string_view code, int line)>& take, ReadError& error,
                        const std::function<void(int line, std::string text)>& note)
{
    m_note = note;
    bool inComment = false;
    std::string logical; // a line with its continuations
    int logicalLine = 0;
    int commentLine = 0; // where the comment open at the end started
    bool failed = false;
    ForEachLine(m_text,
                [&](std::string_view line, int number)
                {
                    if (failed)
                        return;
                    if (logical.empty())
                        logicalLine = number;
                    const bool continues = !line.empty() && line.back() == '\\';
                    logical.append(continues ? line.substr(0, line.size() - 1) : line);
                    if (continues)
                        return;
                    const bool wasInComment = inComment;
                    const std::string code =
                        StripComments(logical, inComment, m_language == Language::Assembler);
                    if (inComment && !wasInComment)
                        commentLine = logicalLine;
                    const std::string written = std::move(logical);
                    logical.clear();
                    const std::string_view trimmed = Trim(code);
                    if (!trimmed.empty() && trimmed.front() == '#')
                    {
                        if (!Directive(trimmed.substr(1), Trim(written), logicalLine, error))
                            failed = true;
                        return;
                    }
                    if (Active() && !trimmed.empty())
                        take(code, logicalLine);
                });
    if (failed)
        return false;
    if (inComment)
    {
        error = {commentLine, "/*", "a comment without its */"};
        return false;
    }
    if (!m_conditions.empty())
    {
        error = {0, "", "an #if without its #endif"};
        return false;
    }
    return true;
}

// `text` with each name that nothing defines (outside defined(...)) replaced by a number of its own,
// none of them 0; `first` is the first such name, or empty when there is none.
std::string CPreprocessor::WithUndefinedNamesNumbered(std::string_view text, std::string& first) const
{
    std::string out;
    bool afterDefined = false;
    int numbered = 0;
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
        {
            while (i < text.size() && IsNameChar(text[i]))
                out += text[i++];
            continue;
        }
        if (!IsNameStart(c))
        {
            if (!std::isspace(static_cast<unsigned char>(c)) && c != '(')
                afterDefined = false;
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsNameChar(text[end]))
            ++end;
        const std::string word(text.substr(i, end - i));
        i = end;
        if (word == "defined")
        {
            afterDefined = true;
            out += word;
            continue;
        }
        if (!afterDefined && !m_symbols.IsDefined(word) && !m_macros.count(word))
        {
            if (first.empty())
                first = word;
            out += std::to_string(0x1234 + numbered++);
        }
        else
            out += word;
        afterDefined = false;
    }
    return out;
}

bool CPreprocessor::Directive(std::string_view code, std::string_view written, int line, ReadError& error)
{
    size_t pos = 0;
    const std::string name(Word(code, pos));
    const std::string_view rest = Trim(code.substr(pos));
    auto fail = [&](std::string token, std::string message)
    {
        error = {line, std::move(token), std::move(message)};
        return false;
    };
    auto decide = [&](bool& result)
    {
        if (name == "ifdef" || name == "ifndef")
        {
            size_t at = 0;
            const std::string word(Word(rest, at));
            if (word.empty())
                return fail(std::string(rest), "#" + name + " takes one name");
            result = (m_symbols.IsDefined(word) || m_macros.count(word)) == (name == "ifdef");
            return true;
        }
        // A name nothing defines is 0 in #if, as the preprocessor takes it.
        EvaluateOptions options;
        options.missingIsZero = true;
        std::string expanded;
        std::string expandError;
        if (!Expand(rest, false, expanded, expandError))
            return fail(std::string(rest), expandError);
        const ExpressionValue value = m_symbols.Evaluate(expanded, options);
        if (value.kind == ExpressionValue::Error)
            return fail(value.token, value.message);
        if (value.kind != ExpressionValue::Number)
            return fail(std::string(rest), "a condition that cannot be decided here");
        result = value.value != 0;
        // C takes a name nothing defines for 0, but such a name (VIDEO in `#if VIDEO == PAL`) mostly
        // comes from the build's -D: where the branch taken depends on it, it is asked for.
        std::string undefined;
        const std::string other = WithUndefinedNamesNumbered(expanded, undefined);
        if (!undefined.empty())
        {
            const ExpressionValue otherValue = m_symbols.Evaluate(other, options);
            if (otherValue.kind != ExpressionValue::Number || (otherValue.value != 0) != result)
                return fail(undefined, "#" + name + " on " + undefined +
                                           ", which is defined nowhere here: give it with -D " + undefined +
                                           "=VALUE");
        }
        return true;
    };

    if (name == "if" || name == "ifdef" || name == "ifndef")
    {
        if (!Active())
        {
            m_conditions.push_back({false, true, false});
            return true;
        }
        bool result = false;
        if (!decide(result))
            return false;
        m_conditions.push_back({true, result, result});
        return true;
    }
    if (name == "elif" || name == "else" || name == "endif")
    {
        if (m_conditions.empty())
            return fail("#" + name, "an #" + name + " without its #if");
        Condition& condition = m_conditions.back();
        if (name != "endif" && condition.sawElse)
            return fail("#" + name,
                        name == "else" ? "a second #else in one #if" : "an #elif after the #else of its #if");
        if (name == "endif")
            m_conditions.pop_back();
        else if (name == "else")
            condition.Else();
        else if (condition.ElseIfSkipped())
            condition.active = false;
        else
        {
            bool result = false;
            if (!decide(result))
                return false;
            condition.active = result;
            condition.taken = result;
        }
        return true;
    }
    if (!Active())
        return true;
    if (name == "undef")
    {
        size_t at = 0;
        const std::string word(Word(rest, at));
        m_macros.erase(word);
        m_symbols.Undefine(word);
        return true;
    }
    // The compiler stops at an #error in a branch taken: so does the reader.
    if (name == "error")
        return fail("#error",
                    "the source stops here with its own #error" +
                        (rest.empty() ? std::string()
                                      : ": " + Quoted(Trim(written.substr(written.find("error") + 5)))));
    if (name == "include")
    {
        if (m_note)
            m_note(line, "`" + Quoted(written) + "` is not followed: only this file is read");
        return true;
    }
    if (name != "define")
        return true; // #pragma, #line, #warning: nothing to read
    size_t at = 0;
    const std::string macroName(Word(rest, at));
    if (macroName.empty())
        return fail(std::string(rest), "#define without a name");
    Macro macro;
    if (at < rest.size() && rest[at] == '(')
    {
        const size_t close = rest.find(')', at);
        if (close == std::string_view::npos)
            return fail(std::string(rest), "a macro's parameter list is not closed");
        for (std::string_view parameter : SplitOperands(rest.substr(at + 1, close - at - 1)))
        {
            if (parameter == "...")
            {
                macro.variadic = true;
                continue;
            }
            if (!parameter.empty())
            {
                macro.parameterIndex.emplace(std::string(parameter), macro.parameters.size());
                macro.parameters.emplace_back(parameter);
            }
        }
        macro.functionLike = true;
        macro.body = std::string(Trim(rest.substr(close + 1)));
    }
    else
        macro.body = std::string(Trim(rest.substr(at)));
    if (!macro.functionLike)
    {
        // The body as a constant, with the function-like macros known now expanded in it.
        std::string body;
        std::string expandError;
        m_budget = &m_definitionsExpanded;
        const bool expanded = Expand(macro.body, false, body, expandError);
        m_budget = &m_expanded;
        if (!expanded)
            body = macro.body;
        if (!body.empty())
        {
            if (m_symbols.IsDefined(macroName))
                m_symbols.Define(macroName, body);
            else
                m_symbols.DeclareConstant(macroName, body);
        }
        else
            m_symbols.DefineValue(macroName, 1); // #define DEBUG: defined, and 1 where it is used
    }
    m_macros[macroName] = std::move(macro);
    return true;
}

bool CPreprocessor::Expand(std::string_view text, bool objects, std::string& out, std::string& error) const
{
    out.clear();
    std::vector<const Macro*> expanding;
    return ExpandInto(text, objects, 0, out, error, expanding);
}

bool CPreprocessor::Spend(size_t bytes, std::string& error) const
{
    *m_budget += bytes;
    if (*m_budget <= (m_budget == &m_definitionsExpanded ? C_DEFINITION_EXPANSION_LIMIT : C_EXPANSION_LIMIT))
        return true;
    error = "macros expand to more than " + std::to_string(C_EXPANSION_LIMIT / (1024 * 1024)) +
            " MiB of text: past the reader's limit";
    return false;
}

bool CPreprocessor::ExpandInto(std::string_view text, bool objects, int depth, std::string& out,
                               std::string& error, std::vector<const Macro*>& expanding) const
{
    if (depth > C_MACRO_DEPTH_LIMIT)
    {
        error = "macros nested more than " + std::to_string(C_MACRO_DEPTH_LIMIT) +
                " deep: past the reader's depth limit";
        return false;
    }
    std::vector<std::string_view> arguments;
    std::vector<size_t> closes; // MatchParentheses(text), once a call needs it
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            const size_t end = text.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? text.size() : end + 1;
            out.append(text.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (!IsNameStart(c) || (i > 0 && IsNameChar(text[i - 1])))
        {
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsNameChar(text[end]))
            ++end;
        const std::string_view name = text.substr(i, end - i);
        const auto found = m_macros.find(name);
        // A macro is not expanded inside its own expansion, as the preprocessor does.
        const bool recursive = found != m_macros.end() && std::find(expanding.begin(), expanding.end(),
                                                                    &found->second) != expanding.end();
        if (found == m_macros.end() || recursive || (!found->second.functionLike && !objects))
        {
            out.append(name);
            i = end;
            continue;
        }
        const Macro& macro = found->second;
        if (!macro.functionLike)
        {
            if (!Spend(macro.body.size() + EXPANSION_OVERHEAD, error))
                return false;
            expanding.push_back(&macro);
            const bool ok = ExpandInto(macro.body, objects, depth + 1, out, error, expanding);
            expanding.pop_back();
            if (!ok)
                return false;
            i = end;
            continue;
        }
        size_t open = end;
        while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open])))
            ++open;
        if (open < text.size() && text[open] == '(' && closes.empty())
            closes = MatchParentheses(text);
        if (open >= text.size() || text[open] != '(' || closes[open] == std::string_view::npos)
        {
            out.append(name); // a function-like macro's name without a call is just the name
            i = end;
            continue;
        }
        const size_t close = closes[open];
        CallArguments(text, open, close, arguments);
        if (arguments.size() == 1 && arguments[0].empty() && macro.parameters.empty())
            arguments.clear();
        // The body with each parameter replaced by its argument, expanded first, as C does.
        std::string body;
        std::vector<std::string> expandedArguments(macro.parameters.size());
        std::vector<bool> argumentExpanded(macro.parameters.size(), false);
        for (size_t b = 0; b < macro.body.size();)
        {
            const char bc = macro.body[b];
            if (bc == '#' && b + 1 < macro.body.size() && macro.body[b + 1] == '#')
            {
                while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
                    body.pop_back();
                b += 2;
                while (b < macro.body.size() && std::isspace(static_cast<unsigned char>(macro.body[b])))
                    ++b;
                continue;
            }
            if (!IsNameStart(bc) || (b > 0 && IsNameChar(macro.body[b - 1])))
            {
                body += bc;
                ++b;
                continue;
            }
            size_t wordEnd = b;
            while (wordEnd < macro.body.size() && IsNameChar(macro.body[wordEnd]))
                ++wordEnd;
            const std::string_view word = std::string_view(macro.body).substr(b, wordEnd - b);
            bool replaced = false;
            if (const auto parameter = macro.parameterIndex.find(word);
                parameter != macro.parameterIndex.end())
            {
                const size_t p = parameter->second;
                if (p < arguments.size())
                {
                    // Each argument is expanded once, however often its parameter stands in the body.
                    if (!argumentExpanded[p] &&
                        !ExpandInto(arguments[p], objects, depth + 1, expandedArguments[p], error, expanding))
                        return false;
                    argumentExpanded[p] = true;
                    if (!Spend(expandedArguments[p].size(), error))
                        return false;
                    body += expandedArguments[p];
                }
                replaced = true;
            }
            if (!replaced && word == "__VA_ARGS__" && macro.variadic)
            {
                for (size_t a = macro.parameters.size(); a < arguments.size(); ++a)
                {
                    if (!Spend(arguments[a].size() + 2, error))
                        return false;
                    body += (a > macro.parameters.size() ? ", " : "") + std::string(arguments[a]);
                }
                replaced = true;
            }
            if (!replaced)
                body.append(word);
            b = wordEnd;
        }
        // The body's own text (the arguments in it are counted as they went in).
        if (!Spend(macro.body.size() + EXPANSION_OVERHEAD, error))
            return false;
        expanding.push_back(&macro);
        const bool ok = ExpandInto(body, objects, depth + 1, out, error, expanding);
        expanding.pop_back();
        if (!ok)
            return false;
        i = close + 1;
    }
    return true;
}
