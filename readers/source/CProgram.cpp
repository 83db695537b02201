// Runs the functions of a C file as the 68000 would: a small interpreter over the code the preprocessor
// leaves, with memory for the file's variables and the console's RAM, the VDP's control port, and a path
// for each way a value the file cannot know may go.
#include "readers/source/CProgram.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace
{
bool IsNameStart(char c)
{
    // The cast is needed because the character tests of the C library are undefined for a negative
    // char, which a byte above 0x7F is where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A type as far as the interpreter needs it: the size and sign of its base, how many pointers deep,
// and an array's element counts.
struct CType
{
    int bytes = 4; // of the base type; 0 for a struct, union or void
    bool isSigned = true;
    int pointers = 0;
    std::int64_t count = 0;  // elements of an array, 0 for none, -1 for "[]" sized by its initialiser
    std::int64_t count2 = 0; // a second dimension
    // Set by Declarator when a parameter list follows the name, and by Eval on the value of a
    // function's name. Declarations reads it to tell a prototype or a function body from a
    // variable.
    bool isFunction = false;
    // A const in the specifiers or among the stars sets this. Declare reads it in a file with no
    // main: a variable that is not const starts there with unknown contents, a const one keeps its
    // initialiser.
    bool isConst = false;

    // An array still waiting for its size has a count of -1, so it passes as an array here too.
    bool IsArray() const { return count != 0; }
    bool IsPointerLike() const { return pointers > 0 || IsArray(); }
    // What an index or a dereference leads to. The array part is taken off before the pointer
    // part, and the second dimension moves up: u16 m[4][8] gives u16[8], then u16, while u8 *t[3]
    // gives u8 *. A plain type comes back unchanged.
    CType Element() const
    {
        CType element = *this;
        if (count != 0)
        {
            element.count = count2;
            element.count2 = 0;
        }
        else if (pointers > 0)
            --element.pointers;
        return element;
    }
    // Bytes taken in memory, worked out from the outside in: u16 m[4][8] is 4 * (8 * 2) = 64. A
    // pointer is 4 bytes whatever it points to, and a base of 0 bytes, a struct or void, counts as
    // 4 so that a step or a variable never has no width.
    std::int64_t Size() const
    {
        if (count > 0)
            return count * Element().Size();
        if (pointers > 0)
            return 4;
        return bytes == 0 ? 4 : bytes;
    }
};

// The size and sign of the integer types Mega Drive code uses; none for a name that is no type.
bool BaseType(std::string_view word, CType& type)
{
    // The keys are views of string literals, which last as long as the program. The volatile types
    // have the same entries as the plain ones, since nothing in the interpreter turns on volatile.
    // The 0 bytes of void mark a type with no width, which Convert leaves alone.
    static const std::map<std::string_view, std::pair<int, bool>> TYPES = {
        {"u8", {1, false}},       {"s8", {1, true}},       {"vu8", {1, false}},
        {"vs8", {1, true}},       {"uint8_t", {1, false}}, {"int8_t", {1, true}},
        {"char", {1, true}},      {"u16", {2, false}},     {"s16", {2, true}},
        {"vu16", {2, false}},     {"vs16", {2, true}},     {"uint16_t", {2, false}},
        {"int16_t", {2, true}},   {"short", {2, true}},    {"u32", {4, false}},
        {"s32", {4, true}},       {"vu32", {4, false}},    {"vs32", {4, true}},
        {"uint32_t", {4, false}}, {"int32_t", {4, true}},  {"int", {4, true}},
        {"long", {4, true}},      {"uint", {4, false}},    {"bool", {1, false}},
        {"_Bool", {1, false}},    {"byte", {1, false}},    {"word", {2, false}},
        {"dword", {4, false}},    {"size_t", {4, false}},  {"uintptr_t", {4, false}},
        {"float", {4, true}},     {"double", {8, true}},   {"void", {0, false}},
        {"fix16", {2, true}},     {"fix32", {4, true}}};
    const auto found = TYPES.find(word);
    if (found == TYPES.end())
        return false;
    // Only size and sign are written, and only for a name that is found, so what the caller
    // already holds of pointers, counts and flags stays as it was.
    type.bytes = found->second.first;
    type.isSigned = found->second.second;
    return true;
}

// Words a declaration may hold without a change to size or sign. Specifiers and Declarator step
// over them and keep note of const alone, so a "static inline" function is read as a plain one.
bool IsQualifierWord(std::string_view word)
{
    return word == "const" || word == "volatile" || word == "static" || word == "extern" ||
           word == "register" || word == "inline" || word == "__inline__" || word == "__inline" ||
           word == "auto" || word == "restrict" || word == "__restrict" || word == "__volatile__";
}

// A piece of the code as Lex cuts it. Tokens live only while the Parser runs; nodes copy the text
// view and the positions they need from them.
struct Token
{
    enum Kind : std::uint8_t
    {
        Name,
        Number,
        Punct,
        Text,
        End,
    } kind = End;
    // A view into the joined code or into a kept macro expansion, so those strings must neither
    // move nor change while a node still uses it.
    std::string_view text;
    int line = 0;
    std::uint32_t from = 0; // where it stands in the code, for quoting: a macro's tokens its call
    std::uint32_t to = 0;
    // Set for a Number: a plain number, a character constant, or a macro whose value was worked
    // out while lexing.
    std::int64_t value = 0;
    // The spelling is a number's but its value could not be read, as with 1.5. Primary then makes
    // a node of unknown value instead of refusing the file.
    bool badNumber = false;
};

// One piece of the syntax tree, the same struct for expressions, statements and declarations. The
// Parser owns the nodes and the Machine only reads them, so the Parser must outlive the Machine.
struct Node
{
    enum Kind : std::uint8_t
    {
        Num,
        Str,
        Ident,
        Unary,
        Binary,
        Assign,
        Cond,
        Call,
        Index,
        Cast,
        Member,
        Comma,
        PostInc,
        PreInc,
        SizeofType,
        SizeofExpr,
        InitList,
        Block,
        ExprStmt,
        Decl,
        DeclGroup,
        If,
        While,
        Do,
        For,
        Switch,
        Case,
        Default,
        Break,
        Continue,
        Return,
        Goto,
        Asm,
        Empty,
        Label,
    } kind = Empty;
    int line = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::string_view op; // operator, name
    // The number of a Num. In an InitList it is a flag instead: 1 says that the elements are in
    // "numbers" and that kids is empty.
    std::int64_t value = 0;
    CType type;
    // The order is fixed by the kind. An If has condition, then and perhaps else; a While
    // condition and body; a Do body first, then condition; a For start, condition, advance and
    // body, of which the first three may be null. A Call has the callee first, then its arguments.
    std::vector<Node*> kids;
    std::vector<std::int64_t> numbers; // an initialiser of plain numbers, kept as numbers
};

// A function with a body. Prototypes are not kept, so a function found in the Parser's map can be
// run.
struct Function
{
    std::string_view name;
    // Names and types in order. Array parameters have already become pointers, and the name is
    // empty for a parameter that has none.
    std::vector<std::pair<std::string_view, CType>> parameters;
    CType result;
    Node* body = nullptr;
    int line = 0;
};

// Thrown by Fail and caught in RunCProgram. It gives up the reading of the whole file; there is no
// recovery at the next statement.
struct ParseError
{
    int line;
    std::string message;
};

// The code of the file as one text, its tokens (macros expanded) and what it declares.
class Parser
{
public:
    Parser(const CodeLines& code, const CPreprocessor& preprocessor, const SymbolTable& symbols)
        : m_preprocessor(preprocessor), m_symbols(symbols)
    {
        for (const auto& [line, text] : code)
        {
            m_lines.emplace_back(m_code.size(), line);
            m_code += text;
            m_code += '\n';
        }
    }

    // Lexes everything first and parses afterwards. The parsing methods hold references to tokens,
    // which stay valid only because no token is added once the parsing has begun.
    void Run()
    {
        m_tokens.reserve(m_code.size() / 6);
        Lex(m_code, 0, true, 0);
        // The End token closes the list, so that Peek has something to return past the last real
        // token and even for empty code. It takes the line of the token before it, which gives an
        // error at the end of the file a useful line.
        m_tokens.push_back({Token::End, "", m_tokens.empty() ? 0 : m_tokens.back().line,
                            static_cast<std::uint32_t>(m_code.size()),
                            static_cast<std::uint32_t>(m_code.size())});
        while (Peek().kind != Token::End)
            TopLevel();
        // What the nodes keep points into the code and the expansions, never into the tokens.
        m_tokens = std::vector<Token>();
    }

    // Quotes a stretch of the code with each run of white space made one blank, and none at either
    // end: a statement broken over two lines reads as one. The blank is written only when another
    // character follows, which is why it is held in a flag.
    std::string Text(std::uint32_t from, std::uint32_t to) const
    {
        std::string text;
        bool space = false;
        for (std::uint32_t i = from; i < to && i < m_code.size(); ++i)
        {
            const char c = m_code[i];
            if (std::isspace(static_cast<unsigned char>(c)))
                space = !text.empty();
            else
            {
                if (space)
                    text += ' ';
                space = false;
                text += c;
            }
        }
        return text;
    }

    // Kept sorted by name. The Machine uses a function's position in this map as its address, so
    // the map must not change once the Machine has started.
    std::map<std::string_view, Function> functions;
    // The names in the order of their bodies in the file, which the sorted map has lost. Files
    // without a main are run in this order.
    std::vector<std::string_view> functionOrder;
    std::vector<Node*> globals;
    // Values of enum constants from all scopes. The transparent comparison lets a string_view be
    // looked up without building a string.
    std::map<std::string, std::int64_t, std::less<>> enums;
    // Primary puts in each identifier it meets in an expression, so names of variables are here as
    // well.
    std::set<std::string_view> referenced; // functions named anywhere in code
    // True once a body has been read. Without one RunCProgram has nothing to run and returns
    // early.
    bool sawFunction = false;

private:
    // Being marked as not returning, it lets a function such as Primary end on it without a return
    // value.
    [[noreturn]] void Fail(int line, std::string message) const
    {
        throw ParseError{line, std::move(message)};
    }

    // Tokens of `text`; in the file's own code (`file`) positions are the text's, in an expansion
    // every token stands where the macro's call does.
    void Lex(std::string_view text, std::uint32_t from, bool file, int line)
    {
        // Longer operators stand before their own beginnings, since the first match is taken:
        // "<<=" would otherwise be cut into "<<" and "=".
        static const char* const PUNCTS[] = {"<<=", ">>=", "...", "->", "++", "--", "<<", ">>",
                                             "<=",  ">=",  "==",  "!=", "&&", "||", "+=", "-=",
                                             "*=",  "/=",  "%=",  "&=", "|=", "^=", "##"};
        size_t i = 0;
        size_t lineCursor = 0;
        while (i < text.size())
        {
            const char c = text[i];
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                ++i;
                continue;
            }
            Token token;
            if (file)
            {
                // The file's tokens come in order: its lines are passed once.
                while (lineCursor + 1 < m_lines.size() && m_lines[lineCursor + 1].first <= i)
                    ++lineCursor;
                token.line = m_lines.empty() ? 0 : m_lines[lineCursor].second;
            }
            else
                token.line = line;
            const size_t start = i;
            if (IsNameStart(c))
            {
                while (i < text.size() && IsNameChar(text[i]))
                    ++i;
                token.kind = Token::Name;
                token.text = text.substr(start, i - start);
                // Macros are looked for only in the file's own code. The text of an expansion is
                // lexed with "file" false, so its names are taken as they stand and nothing is
                // expanded a second time.
                if (file)
                {
                    const CPreprocessor::Macro* macro = m_preprocessor.Find(std::string(token.text));
                    if (macro)
                    {
                        size_t end = i;
                        // A body with a '*' may cast to a pointer or read through one, which a
                        // bare number would lose, so it goes through the expansion below. A
                        // product such as 4*8 goes the same way and is worked out later by the
                        // interpreter.
                        if (!macro->functionLike && macro->body.find('*') == std::string::npos)
                        {
                            // A constant: its value, worked out once, never its text expanded again
                            // at each level of a chain.
                            const ExpressionValue value = m_symbols.Evaluate(token.text);
                            if (value.kind == ExpressionValue::Number)
                            {
                                // The kind changes but the text stays the macro's name, so Primary
                                // still has the name for its node and the positions still quote
                                // it.
                                token.kind = Token::Number;
                                token.value = value.value;
                                token.from = static_cast<std::uint32_t>(from + start);
                                token.to = static_cast<std::uint32_t>(from + i);
                                m_tokens.push_back(token);
                                continue;
                            }
                        }
                        if (macro->functionLike)
                        {
                            // A function-like macro is called only when a '(' follows, perhaps
                            // after white space. Without one the name is an ordinary identifier,
                            // as C has it.
                            size_t open = i;
                            while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open])))
                                ++open;
                            if (open >= text.size() || text[open] != '(')
                                goto plain;
                            // Finds the ')' that closes the call by counting depth: in F(a, (b))
                            // the first ')' brings it from 2 to 1 and the second to 0, where the
                            // loop stops.
                            int depth = 0;
                            end = open;
                            for (; end < text.size(); ++end)
                            {
                                // A parenthesis inside quotes, as in F(')'), must not be counted,
                                // so the scan jumps to the closing quote. If there is none it goes
                                // to the last character, the loop runs out and the call is refused
                                // as not closed.
                                if (text[end] == '"' || text[end] == '\'')
                                {
                                    const size_t close = text.find(text[end], end + 1);
                                    end = close == std::string_view::npos ? text.size() - 1 : close;
                                    continue;
                                }
                                if (text[end] == '(')
                                    ++depth;
                                else if (text[end] == ')' && --depth == 0)
                                    break;
                            }
                            if (end >= text.size())
                                Fail(token.line,
                                     "a call of " + std::string(token.text) + " that is not closed");
                            // Moves past the ')', so that the text handed on holds the whole call
                            // and the lexing goes on behind it.
                            ++end;
                        }
                        std::string expanded;
                        std::string error;
                        if (!m_preprocessor.Expand(text.substr(start, end - start), true, expanded, error))
                            Fail(token.line, error);
                        // The new tokens are views into this string, so it has to be kept. A deque
                        // is used because adding to its end does not move the strings already
                        // there.
                        m_expansions.push_back(std::move(expanded));
                        const size_t before = m_tokens.size();
                        Lex(m_expansions.back(), 0, false, token.line);
                        // The tokens were given positions within the expansion. They are all set
                        // to the range of the call, so that a message quotes what the file says
                        // and not what the macro became.
                        for (size_t t = before; t < m_tokens.size(); ++t)
                        {
                            m_tokens[t].from = static_cast<std::uint32_t>(from + start);
                            m_tokens[t].to = static_cast<std::uint32_t>(from + end);
                        }
                        i = end;
                        continue;
                    }
                }
            plain:;
            }
            else if (std::isdigit(static_cast<unsigned char>(c)) ||
                     (c == '.' && i + 1 < text.size() &&
                      std::isdigit(static_cast<unsigned char>(text[i + 1]))))
            {
                // Letters are taken along with the digits, which covers 0x1F and suffixes such as
                // 10UL; a spelling that turns out not to be a number is left to ParseNumber.
                while (i < text.size() && (IsNameChar(text[i]) || text[i] == '.'))
                    ++i;
                token.kind = Token::Number;
                token.text = text.substr(start, i - start);
                // The result is an unsigned 32-bit number put into 64 bits, so 0xFFFFFFFF becomes
                // 4294967295 and not -1. It turns negative only when Convert cuts it to a signed
                // type.
                const std::optional<std::uint32_t> number = ParseNumber(token.text, NumberSyntax::C);
                if (number)
                    token.value = *number;
                else
                    token.badNumber = true;
            }
            else if (c == '"' || c == '\'')
            {
                // An escaped character is stepped over as a pair, so the quote in '\'' does not
                // end the constant.
                size_t end = i + 1;
                while (end < text.size() && text[end] != c)
                    end += text[end] == '\\' ? size_t{2} : size_t{1};
                // The limit matters when the closing quote is absent or a backslash is the last
                // character: "end" may then lie one or two past the text.
                i = std::min(end + 1, text.size());
                token.kind = c == '"' ? Token::Text : Token::Number;
                token.text = text.substr(start, i - start);
                if (c == '\'')
                {
                    // Takes the quotes off. A lone quote at the end of the text has nothing inside
                    // and becomes a number that is not known.
                    const std::string_view inside =
                        token.text.substr(1, token.text.size() >= 2 ? token.text.size() - 2 : 0);
                    // One character gives its code, so 'A' is 65, and a backslash with one more
                    // gives the escape. Anything longer, such as 'AB' or '\x41', is marked as not
                    // known.
                    if (inside.size() == 1)
                        token.value = static_cast<unsigned char>(inside[0]);
                    else if (inside.size() == 2 && inside[0] == '\\')
                        token.value = inside[1] == 'n'   ? 10
                                      : inside[1] == 't' ? 9
                                      : inside[1] == '0' ? 0
                                                         : static_cast<unsigned char>(inside[1]);
                    else
                        token.badNumber = true;
                }
            }
            else
            {
                size_t length = 1;
                // A shortcut for the commonest case: no operator in the table has '(', ')', ',' or
                // ';' as its second character, so the table need not be searched when one of these
                // follows. A longer operator with such a second character would have to change
                // this test too.
                const bool longer =
                    i + 1 < text.size() && std::ispunct(static_cast<unsigned char>(text[i + 1])) &&
                    text[i + 1] != '(' && text[i + 1] != ')' && text[i + 1] != ',' && text[i + 1] != ';';
                for (const char* punct : PUNCTS)
                {
                    if (!longer)
                        break;
                    const std::string_view p(punct);
                    if (text.substr(i, p.size()) == p)
                    {
                        length = p.size();
                        break;
                    }
                }
                i += length;
                token.kind = Token::Punct;
                token.text = text.substr(start, length);
            }
            // Positions are offsets into the joined code. Within an expansion "from" is 0 and the
            // caller replaces them afterwards.
            token.from = static_cast<std::uint32_t>(from + start);
            token.to = static_cast<std::uint32_t>(from + i);
            m_tokens.push_back(token);
        }
    }

    // Looking past the end gives the End token again, so callers may look ahead without testing
    // how many tokens are left.
    const Token& Peek(size_t ahead = 0) const
    {
        return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)];
    }
    // Returns the token it steps over. It never steps past End, so a loop that waits for a closing
    // token must test for End itself or fail on it.
    const Token& Next()
    {
        const Token& token = Peek();
        if (m_at < m_tokens.size() - 1)
            ++m_at;
        return token;
    }
    // Only names and punctuation can match. The kind has to be tested because a macro that was
    // turned into a number keeps its name as its text.
    bool Is(std::string_view text, size_t ahead = 0) const
    {
        const Token& token = Peek(ahead);
        return (token.kind == Token::Punct || token.kind == Token::Name) && token.text == text;
    }
    bool Accept(std::string_view text)
    {
        if (!Is(text))
            return false;
        Next();
        return true;
    }
    void Expect(std::string_view text)
    {
        if (!Accept(text))
            Fail(Peek().line, "expected '" + std::string(text) + "' at '" + std::string(Peek().text) + "'");
    }
    // Where the last token taken ends in the code, which is how Finish learns the end of a
    // construct.
    std::uint32_t LastTo() const { return m_at > 0 ? m_tokens[m_at - 1].to : 0; }

    // The node starts with the range of one token; callers widen it. Its address stays good
    // because m_nodes is a deque that only grows at its end.
    Node* Make(Node::Kind kind, const Token& at)
    {
        m_nodes.emplace_back();
        Node* node = &m_nodes.back();
        node->kind = kind;
        node->line = at.line;
        node->from = at.from;
        node->to = at.to;
        return node;
    }
    // To be called once the last token of a construct has been taken. The larger end is kept
    // because a child may already have widened the node.
    Node* Finish(Node* node)
    {
        node->to = std::max(node->to, LastTo());
        return node;
    }

    // "__attribute__" counts as a type word because a declaration may open with it, and Specifiers
    // knows how to step over it.
    bool IsTypeWord(std::string_view word) const
    {
        CType type;
        return BaseType(word, type) || IsQualifierWord(word) || word == "unsigned" || word == "signed" ||
               word == "struct" || word == "union" || word == "enum" || m_typedefs.count(word) != 0 ||
               word == "__attribute__";
    }
    bool StartsType(size_t ahead = 0) const
    {
        const Token& token = Peek(ahead);
        return token.kind == Token::Name && IsTypeWord(token.text);
    }

    // The current token should be the opening one. It is taken along with all that follows up to
    // its partner, nested pairs included. Reaching End is an error, since Next would stand still
    // there and the loop would not finish.
    void SkipBalanced(std::string_view open, std::string_view close)
    {
        int depth = 0;
        do
        {
            if (Peek().kind == Token::End)
                Fail(Peek().line, "'" + std::string(open) + "' without its '" + std::string(close) + "'");
            if (Is(open))
                ++depth;
            else if (Is(close))
                --depth;
            Next();
        } while (depth > 0);
    }

    // The specifiers of a declaration: qualifiers, a base type, a struct, union or enum.
    CType Specifiers()
    {
        // Collects words until one cannot belong to the type, and that one is left for Declarator.
        // The two flags make the result the same for "unsigned char" and "char unsigned".
        CType type;
        bool sawBase = false;
        bool sawSign = false;
        while (Peek().kind == Token::Name)
        {
            const std::string_view word = Peek().text;
            if (word == "__attribute__")
            {
                Next();
                if (Is("("))
                    SkipBalanced("(", ")");
                continue;
            }
            if (IsQualifierWord(word))
            {
                type.isConst = type.isConst || word == "const";
                Next();
                continue;
            }
            // "unsigned" alone means a 4-byte int, so the width is set unless a base came first.
            // In "unsigned short" the width is replaced when "short" arrives, and sawSign keeps
            // the sign.
            if (word == "unsigned" || word == "signed")
            {
                Next();
                type.isSigned = word == "signed";
                if (!sawBase)
                    type.bytes = 4;
                sawSign = true;
                continue;
            }
            // The tag and the body of a struct or union are stepped over: members are not
            // followed, and 0 bytes mark such a type. The body of an enum is read, as its
            // constants are needed in expressions.
            if (word == "struct" || word == "union" || word == "enum")
            {
                if (sawBase)
                    break;
                Next();
                if (Peek().kind == Token::Name)
                    Next();
                if (Is("{"))
                {
                    if (word == "enum")
                        EnumBody();
                    else
                        SkipBalanced("{", "}");
                }
                type.bytes = word == "enum" ? 4 : 0;
                sawBase = true;
                continue;
            }
            CType base;
            if (BaseType(word, base))
            {
                // After a base only the words that C joins, as in "long int", may follow. Any
                // other type name is the name being declared: in "u8 byte;" the word "byte" is a
                // variable.
                if (sawBase && !(word == "int" || word == "long" || word == "short" || word == "char"))
                    break;
                // A sign given before the base wins over the base's own.
                const bool isSigned = sawSign ? type.isSigned : base.isSigned;
                // An "int" after another base adds nothing: "short int" stays at 2 bytes.
                if (!(sawBase && word == "int"))
                    type.bytes = base.bytes;
                type.isSigned = isSigned;
                sawBase = true;
                Next();
                continue;
            }
            // A typedef brings its pointers and array sizes with it. After a base has been seen,
            // the same word is left alone to be the declared name.
            if (const auto found = m_typedefs.find(word); found != m_typedefs.end() && !sawBase)
            {
                type = found->second;
                sawBase = true;
                Next();
                continue;
            }
            if (!sawBase && IsOutsideTypeName(0))
            {
                // A type from a header not read here (va_list, a typedef of the project's): its size
                // is not known, and nothing here needs it.
                type.bytes = 4;
                type.isSigned = false;
                sawBase = true;
                Next();
                continue;
            }
            break;
        }
        return type;
    }

    // Each constant is one more than the last unless it is given a value: {A, B = 5, C} gives 0, 5
    // and 6. It is entered at once, so a later constant may be built from it, and a comma before
    // the '}' is allowed.
    void EnumBody()
    {
        Expect("{");
        std::int64_t next = 0;
        while (!Is("}"))
        {
            if (Peek().kind != Token::Name)
                Fail(Peek().line, "an enum constant expected at '" + std::string(Peek().text) + "'");
            const std::string name(Next().text);
            if (Accept("="))
            {
                // The comma between constants must not be read as the comma operator, hence the
                // false.
                Node* value = Expression(false);
                std::int64_t v = 0;
                if (!ConstantOf(value, v))
                    Fail(value->line, "an enum value that is not known here");
                next = v;
            }
            enums[name] = next++;
            if (!Accept(","))
                break;
        }
        Expect("}");
    }

    // A constant expression of enums and numbers, as far as enums need one.
    bool ConstantOf(const Node* node, std::int64_t& value, int depth = 0) const
    {
        // Each level of the tree is one recursive call, and a long sum leans many levels to the
        // left, so the depth is limited. Giving up counts as "not known".
        if (depth > 200)
            return false;
        switch (node->kind)
        {
        case Node::Num:
            value = node->value;
            return true;
        case Node::Ident:
            if (const auto found = enums.find(node->op); found != enums.end())
            {
                value = found->second;
                return true;
            }
            return false;
        case Node::Cast:
            return ConstantOf(node->kids[0], value, depth + 1);
        case Node::Unary:
        {
            std::int64_t a = 0;
            if (!ConstantOf(node->kids[0], a, depth + 1))
                return false;
            value = node->op == "-" ? -a : node->op == "~" ? ~a : node->op == "!" ? !a : a;
            return true;
        }
        case Node::Binary:
        {
            std::int64_t a = 0;
            std::int64_t b = 0;
            if (!ConstantOf(node->kids[0], a, depth + 1) || !ConstantOf(node->kids[1], b, depth + 1))
                return false;
            // Operators not listed here, a shift by 32 or more and a division by zero give false.
            // EnumBody then refuses the file, while Declarator takes the array as one whose size
            // is not known.
            const std::string_view op = node->op;
            if (op == "+")
                value = a + b;
            else if (op == "-")
                value = a - b;
            else if (op == "*")
                value = a * b;
            else if (op == "|")
                value = a | b;
            else if (op == "&")
                value = a & b;
            else if (op == "^")
                value = a ^ b;
            else if (op == "<<" && b >= 0 && b < 32)
                value = a << b;
            else if (op == ">>" && b >= 0 && b < 32)
                value = a >> b;
            else if ((op == "/" || op == "%") && b != 0)
                value = op == "/" ? a / b : a % b;
            else
                return false;
            return true;
        }
        default:
            return false;
        }
    }

    // A declarator: pointers, a name, array sizes or a parameter list.
    CType Declarator(CType type, std::string_view& name,
                     std::vector<std::pair<std::string_view, CType>>* parameters)
    {
        // Each star adds a level of pointer, and qualifiers may stand between the stars, as in "u8
        // *const p".
        while (Is("*") || (Peek().kind == Token::Name &&
                           (IsQualifierWord(Peek().text) || Peek().text == "__attribute__")))
        {
            if (Accept("*"))
                ++type.pointers;
            else if (Peek().text == "__attribute__")
            {
                Next();
                if (Is("("))
                    SkipBalanced("(", ")");
            }
            else
                type.isConst = type.isConst || Next().text == "const";
        }
        // The parameter list is stepped over and the result is a pointer of 4 bytes, whatever the
        // function returns. A void return has to be overwritten here, as its 0 bytes would mean a
        // type without width.
        if (Is("(") && Is("*", 1))
        {
            // A pointer to a function: "void (*handler)(void)".
            Next();
            Next();
            if (Peek().kind == Token::Name)
                name = Next().text;
            Expect(")");
            if (Is("("))
                SkipBalanced("(", ")");
            type.pointers = 1;
            type.bytes = 4;
            type.count = 0;
            return type;
        }
        // The name may be absent, as in a cast, in sizeof or in a prototype; "name" then stays
        // empty.
        if (Peek().kind == Token::Name)
            name = Next().text;
        if (Is("("))
        {
            type.isFunction = true;
            Next();
            if (parameters)
                parameters->clear();
            while (!Is(")"))
            {
                // The "..." adds no parameter. The loop goes round to its test, where the ')' ends
                // it.
                if (Accept("..."))
                    continue;
                // "(void)" means no parameters. The ')' is looked for as well, so that "void *p"
                // is read as a parameter.
                if (Is("void") && Is(")", 1))
                {
                    Next();
                    break;
                }
                CType parameterType = Specifiers();
                std::string_view parameterName;
                parameterType = Declarator(parameterType, parameterName, nullptr);
                // An array given to a function is a pointer to its first element: u16 t[4] becomes
                // u16 *.
                if (parameterType.IsArray())
                {
                    parameterType = parameterType.Element();
                    ++parameterType.pointers;
                }
                if (parameters)
                    parameters->emplace_back(parameterName, parameterType);
                if (!Accept(","))
                    break;
            }
            Expect(")");
            return type;
        }
        std::vector<std::int64_t> counts;
        while (Accept("["))
        {
            // -1 stands both for "[]" and for a size that cannot be worked out here. Declare then
            // takes the count from the initialiser.
            std::int64_t count = -1;
            if (!Is("]"))
            {
                Node* size = Expression(false);
                if (!ConstantOf(size, count))
                    count = -1;
            }
            Expect("]");
            counts.push_back(count);
        }
        if (!counts.empty())
        {
            type.count = counts[0];
            type.count2 = counts.size() > 1 ? counts[1] : 0;
        }
        while (Peek().kind == Token::Name && Peek().text == "__attribute__")
        {
            Next();
            if (Is("("))
                SkipBalanced("(", ")");
        }
        return type;
    }

    // A declaration after its specifiers: declarators with initialisers, up to ';'.
    Node* Declarations(const CType& base, const Token& at, bool isTypedef, bool topLevel)
    {
        // Gathers one node for each variable. Typedefs and prototypes add nothing, so the group
        // may come back empty.
        Node* group = Make(Node::DeclGroup, at);
        for (;;)
        {
            std::string_view name;
            std::vector<std::pair<std::string_view, CType>> parameters;
            // Each declarator starts again from the base type, so in "u8 *p, q" only p is a
            // pointer.
            const CType type = Declarator(base, name, &parameters);
            if (isTypedef)
            {
                if (!name.empty())
                    m_typedefs[name] = type;
            }
            else if (type.isFunction)
            {
                // A body is taken only at file level. It ends the declaration without a ';', hence
                // the early return. A prototype falls through and leaves no trace.
                if (topLevel && Is("{"))
                {
                    Function& function = functions[name];
                    function.name = name;
                    function.parameters = parameters;
                    function.result = type;
                    function.line = at.line;
                    function.body = BlockStatement();
                    functionOrder.push_back(name);
                    sawFunction = true;
                    return group;
                }
            }
            else if (!name.empty())
            {
                // The line is that of the declaration's first token, shared by all the variables
                // it declares.
                Node* declaration = Make(Node::Decl, at);
                declaration->op = name;
                declaration->type = type;
                if (Accept("="))
                {
                    Node* init = FullInitialiser();
                    declaration->kids.push_back(init);
                }
                group->kids.push_back(Finish(declaration));
            }
            if (!Accept(","))
                break;
        }
        if (!Accept(";"))
            Fail(Peek().line, "expected ';' at '" + std::string(Peek().text) + "'");
        return Finish(group);
    }

    // A list of plain numbers keeps them as numbers: a large table costs no node per element.
    static void Compact(Node* list)
    {
        // All or nothing: at the first element that is not a plain number the list is left as
        // nodes. A list already marked with 1 has no kids to look at.
        if (list->kind != Node::InitList || list->value == 1)
            return;
        std::vector<std::int64_t> numbers;
        for (const Node* element : list->kids)
        {
            // A negative number is parsed as a minus applied to a number, so tables with such
            // entries come here as nodes and are folded back into numbers: -5 is stored as -5.
            if (element->kind == Node::Num)
                numbers.push_back(element->value);
            else if (element->kind == Node::Unary && element->op == "-" &&
                     element->kids[0]->kind == Node::Num)
                numbers.push_back(-element->kids[0]->value);
            else
                return;
        }
        list->numbers = std::move(numbers);
        list->value = 1; // read from `numbers`
        list->kids.clear();
    }

    // An initialiser list with every element a node.
    Node* FullInitialiser()
    {
        // A single value is read by Assignment and not as a full expression, because here a comma
        // ends the value.
        if (!Is("{"))
            return Assignment();
        const Token& open = Next();
        Node* list = Make(Node::InitList, open);
        // A table of plain numbers, the bulk of a large file, is read as numbers without a node each.
        while (Peek().kind == Token::Number && !Peek().badNumber && (Is(",", 1) || Is("}", 1)))
        {
            list->numbers.push_back(Next().value);
            if (!Accept(","))
                break;
        }
        // The fast path reached the end, or the list was empty. Either way it is marked as
        // numbers; an empty list is then one with none.
        if (Is("}"))
        {
            Next();
            list->value = 1;
            return Finish(list);
        }
        // Some element is not a plain number, so those already read become nodes, to keep all
        // elements in one form and in order: {1, 2, A} turns 1 and 2 into nodes and goes on with
        // A.
        for (const std::int64_t number : list->numbers)
        {
            Node* element = Make(Node::Num, open);
            element->value = number;
            list->kids.push_back(element);
        }
        list->numbers.clear();
        while (!Is("}"))
        {
            // Elements are placed by counting from the start, which a list that names its places
            // would upset, so the file is refused.
            if (Is(".") || Is("["))
                Fail(Peek().line, "a designated initialiser is not followed");
            list->kids.push_back(FullInitialiser());
            if (!Accept(","))
                break;
        }
        Expect("}");
        Compact(list);
        return Finish(list);
    }

    // Reads one declaration, function, typedef or asm block at file level and puts variables into
    // "globals", in the order in which they will be initialised.
    void TopLevel()
    {
        if (Accept(";"))
            return;
        const Token& at = Peek();
        if (Peek().kind == Token::Name &&
            (Peek().text == "asm" || Peek().text == "__asm__" || Peek().text == "__asm"))
        {
            Next();
            while (Peek().kind == Token::Name)
                Next();
            if (Is("("))
                SkipBalanced("(", ")");
            Accept(";");
            return;
        }
        const bool isTypedef = Accept("typedef");
        // A first word that is no known type is still let through when what follows has the shape
        // of a declaration: "main()", "Foo *p" or "Foo x".
        if (!StartsType() &&
            !(Peek().kind == Token::Name && (Is("(", 1) || Is("*", 1) || Peek(1).kind == Token::Name)))
            Fail(at.line, "a declaration expected at '" + std::string(at.text) + "'");
        const CType base = Specifiers();
        // A struct or enum declared for itself, with no variable, ends here; Specifiers has
        // already entered the constants of an enum.
        if (Accept(";"))
            return;
        Node* group = Declarations(base, at, isTypedef, true);
        for (Node* declaration : group->kids)
            globals.push_back(declaration);
    }

    Node* BlockStatement()
    {
        const Token& open = Peek();
        Expect("{");
        Node* block = Make(Node::Block, open);
        while (!Is("}"))
        {
            // Without this test the missing '}' would show up as an odd error at the file's end.
            // The line of the opening brace is reported instead.
            if (Peek().kind == Token::End)
                Fail(open.line, "a block without its '}'");
            block->kids.push_back(Statement());
        }
        Expect("}");
        return Finish(block);
    }

    // These words can stand next to a name without being a type. Without the list "return x" would
    // be read as a type called "return" and a variable x.
    static bool IsKeyword(std::string_view word)
    {
        static const std::set<std::string_view> KEYWORDS = {
            "if",   "else",  "while",    "for",    "do",      "switch", "case",    "default", "return",
            "goto", "break", "continue", "sizeof", "typedef", "asm",    "__asm__", "__asm"};
        return KEYWORDS.count(word) != 0;
    }

    // "name other", "name *other;": a name that can only be a type, one no header read here gives.
    bool IsOutsideTypeName(size_t ahead) const
    {
        const Token& token = Peek(ahead);
        if (token.kind != Token::Name || IsKeyword(token.text) || IsTypeWord(token.text))
            return false;
        const Token& next = Peek(ahead + 1);
        // Two names in a row can only be a type and what it declares, unless the second is a
        // keyword.
        if (next.kind == Token::Name)
            return !IsKeyword(next.text);
        if (Is("*", ahead + 1))
        {
            size_t at = ahead + 2;
            while (Is("*", at) || (Peek(at).kind == Token::Name && IsQualifierWord(Peek(at).text)))
                ++at;
            // "Foo *p;" and "a * b" begin alike, so what follows the second name decides: one of ;
            // = , [ or ) makes it a declaration, while "a * b + 1" stays a product.
            return Peek(at).kind == Token::Name && !IsTypeWord(Peek(at).text) &&
                   (Is(";", at + 1) || Is("=", at + 1) || Is(",", at + 1) || Is("[", at + 1) ||
                    Is(")", at + 1));
        }
        return false;
    }

    bool StartsDeclaration() const
    {
        if (IsOutsideTypeName(0))
            return true;
        if (!StartsType())
            return false;
        // "u16 x", "const u8 *p", "mytype_t v"; not "a * b" or a call.
        const Token& first = Peek();
        if (m_typedefs.count(first.text) && !(Peek(1).kind == Token::Name || Is("*", 1)))
            return false;
        return true;
    }

    // Chooses by the first word. Tests for keywords and labels come before the test for a
    // declaration, and an expression is what is left when nothing else fits.
    Node* Statement()
    {
        const Token& at = Peek();
        if (Is("{"))
            return BlockStatement();
        if (Accept(";"))
            return Make(Node::Empty, at);
        if (at.kind == Token::Name)
        {
            const std::string_view word = at.text;
            if (word == "if")
            {
                Next();
                Node* node = Make(Node::If, at);
                Expect("(");
                node->kids.push_back(Expression(true));
                Expect(")");
                node->kids.push_back(Statement());
                // An "else" goes to the nearest "if", because the inner statement has already
                // taken it if it could.
                if (Accept("else"))
                    node->kids.push_back(Statement());
                return node;
            }
            if (word == "while")
            {
                Next();
                Node* node = Make(Node::While, at);
                Expect("(");
                node->kids.push_back(Expression(true));
                Expect(")");
                node->kids.push_back(Statement());
                return node;
            }
            if (word == "do")
            {
                Next();
                Node* node = Make(Node::Do, at);
                // The body is the first kid here and the condition the second, the reverse of a
                // While; Exec relies on this.
                node->kids.push_back(Statement());
                Expect("while");
                Expect("(");
                node->kids.push_back(Expression(true));
                Expect(")");
                Expect(";");
                return node;
            }
            if (word == "for")
            {
                Next();
                Node* node = Make(Node::For, at);
                Expect("(");
                // Declarations takes the first ';' itself, while the expression branch has to ask
                // for it.
                if (StartsDeclaration())
                {
                    const Token& declarationAt = Peek();
                    const CType base = Specifiers();
                    node->kids.push_back(Declarations(base, declarationAt, false, false));
                }
                else
                {
                    // A part left out is kept as a null, so that the condition, the advance and
                    // the body always have the same places. Walks over the kids must allow for the
                    // null.
                    node->kids.push_back(Is(";") ? nullptr : Expression(true));
                    Expect(";");
                }
                node->kids.push_back(Is(";") ? nullptr : Expression(true));
                Expect(";");
                node->kids.push_back(Is(")") ? nullptr : Expression(true));
                Expect(")");
                node->kids.push_back(Statement());
                return node;
            }
            if (word == "switch")
            {
                Next();
                Node* node = Make(Node::Switch, at);
                Expect("(");
                node->kids.push_back(Expression(true));
                Expect(")");
                node->kids.push_back(Statement());
                return node;
            }
            // A case is a node of its own with no body: the statements after it are its neighbours
            // in the block. Switch starts at the label's place and runs on, which gives the fall
            // from one case into the next for free.
            if (word == "case")
            {
                Next();
                Node* node = Make(Node::Case, at);
                // Conditional stops at the ':' of the label, and leaves out assignments and
                // commas, which a case constant cannot have.
                node->kids.push_back(Conditional());
                if (Accept("..."))
                    Fail(at.line, "a range of cases is not followed");
                Expect(":");
                return node;
            }
            if (word == "default" && Is(":", 1))
            {
                Next();
                Next();
                return Make(Node::Default, at);
            }
            if (word == "break" || word == "continue")
            {
                Next();
                Expect(";");
                return Make(word == "break" ? Node::Break : Node::Continue, at);
            }
            if (word == "return")
            {
                Next();
                Node* node = Make(Node::Return, at);
                if (!Is(";"))
                    node->kids.push_back(Expression(true));
                Expect(";");
                return Finish(node);
            }
            // The label's name is taken but not kept, since Exec ends the path at a goto and never
            // looks for it.
            if (word == "goto")
            {
                Next();
                Node* node = Make(Node::Goto, at);
                Next();
                Expect(";");
                return node;
            }
            if (word == "asm" || word == "__asm__" || word == "__asm")
            {
                Next();
                Node* node = Make(Node::Asm, at);
                while (Peek().kind == Token::Name)
                    Next();
                if (Is("("))
                    SkipBalanced("(", ")");
                Accept(";");
                return Finish(node);
            }
            // The test for a type word comes along so that only an ordinary name before a ':' is
            // read as a label.
            if (Is(":", 1) && !IsTypeWord(word))
            {
                Next();
                Next();
                Node* node = Make(Node::Label, at);
                node->op = word;
                return node;
            }
            if (word == "typedef")
            {
                Next();
                const CType base = Specifiers();
                return Declarations(base, at, true, false);
            }
            if (StartsDeclaration())
            {
                const CType base = Specifiers();
                // A struct or enum declared inside a function without a variable has nothing to
                // run.
                if (Accept(";"))
                    return Make(Node::Empty, at);
                return Declarations(base, at, false, false);
            }
        }
        Node* node = Make(Node::ExprStmt, at);
        node->kids.push_back(Expression(true));
        Expect(";");
        return Finish(node);
    }

    // With "commas" false it stops at the first comma, for places where a comma separates items.
    // With true the operands are joined from the left, and Eval gives the value of the last.
    Node* Expression(bool commas)
    {
        Node* left = Assignment();
        while (commas && Is(","))
        {
            const Token& at = Next();
            Node* node = Make(Node::Comma, at);
            node->from = left->from;
            node->kids = {left, Assignment()};
            left = Finish(node);
        }
        return left;
    }

    Node* Assignment()
    {
        // Each pair of parentheses goes through here and through UnaryExpression and so costs two
        // of the 400. The limit keeps deeply nested code from using up the stack.
        if (++m_depth > 400)
            Fail(Peek().line, "an expression nested too deep");
        // Lowers the depth on each way out, the exception of a failure included.
        struct Leave
        {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        Node* left = Conditional();
        static const std::array<std::string_view, 11> OPS = {
            "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
        // The left side is parsed before it is known to be a target; whether it names a place is
        // settled only when Place evaluates it.
        for (const std::string_view op : OPS)
            if (Is(op))
            {
                const Token& at = Next();
                Node* node = Make(Node::Assign, at);
                node->op = op;
                node->from = left->from;
                node->line = left->line;
                // The right side is again an Assignment, so "a = b = c" is read as a = (b = c).
                node->kids = {left, Assignment()};
                return Finish(node);
            }
        return left;
    }

    Node* Conditional()
    {
        Node* condition = Binary(0);
        if (!Is("?"))
            return condition;
        const Token& at = Next();
        Node* node = Make(Node::Cond, at);
        // The start and the line move back to the condition, so that a quote of the node has the
        // whole expression and not what follows the '?'.
        node->from = condition->from;
        node->line = condition->line;
        Node* yes = Expression(true);
        Expect(":");
        // The last part is again a Conditional, so that chains such as "a ? b : c ? d : e" group
        // from the right.
        node->kids = {condition, yes, Conditional()};
        return Finish(node);
    }

    // A higher number binds tighter. Punctuation that is no binary operator gives -1, which is
    // below the lowest level Binary is called with and so ends its loop.
    static int Precedence(std::string_view op)
    {
        static const std::map<std::string_view, int> LEVELS = {
            {"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7},  {">", 7},
            {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10}};
        const auto found = LEVELS.find(op);
        return found == LEVELS.end() ? -1 : found->second;
    }

    Node* Binary(int level)
    {
        Node* left = UnaryExpression();
        for (;;)
        {
            if (Peek().kind != Token::Punct)
                return left;
            const int precedence = Precedence(Peek().text);
            // Only an operator that binds tighter than "level" is taken. In 1 + 2 * 3 the right
            // side of '+' is read with level 9, and '*' with 10 is taken into it. In a - b - c the
            // second '-' is not above 9, so it goes back to the outer loop and the result is (a -
            // b) - c.
            if (precedence <= level)
                return left;
            const Token& at = Next();
            Node* node = Make(Node::Binary, at);
            node->op = at.text;
            node->from = left->from;
            node->line = left->line;
            node->kids = {left, Binary(precedence)};
            left = Finish(node);
        }
    }

    // "(" type ")": a cast or sizeof's operand.
    bool AtTypeInParentheses() const { return Is("(") && StartsType(1); }

    CType TypeName()
    {
        CType type = Specifiers();
        std::string_view name;
        type = Declarator(type, name, nullptr);
        return type;
    }

    Node* UnaryExpression()
    {
        const Token& at = Peek();
        if (++m_depth > 400)
            Fail(at.line, "an expression nested too deep");
        struct Leave
        {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        // A known type after the '(' means a cast. This has to be asked before Primary, which
        // would take the '(' as a parenthesised expression.
        if (AtTypeInParentheses())
        {
            Next();
            const CType type = TypeName();
            Expect(")");
            if (Is("{"))
                Fail(at.line, "a compound literal is not followed");
            Node* node = Make(Node::Cast, at);
            node->type = type;
            // The cast covers only the unary expression after it: in "(u8)a + b" it is applied to
            // a alone.
            node->kids.push_back(UnaryExpression());
            return Finish(node);
        }
        if (at.kind == Token::Punct && (at.text == "-" || at.text == "+" || at.text == "!" ||
                                        at.text == "~" || at.text == "*" || at.text == "&"))
        {
            Next();
            Node* node = Make(Node::Unary, at);
            node->op = at.text;
            node->kids.push_back(UnaryExpression());
            return Finish(node);
        }
        if (at.kind == Token::Punct && (at.text == "++" || at.text == "--"))
        {
            Next();
            Node* node = Make(Node::PreInc, at);
            node->op = at.text;
            node->kids.push_back(UnaryExpression());
            return Finish(node);
        }
        if (at.kind == Token::Name && at.text == "sizeof")
        {
            Next();
            // "sizeof (u16)" and "sizeof (x)" look alike. A type is tried first, and other
            // parentheses go through UnaryExpression as part of the operand.
            if (AtTypeInParentheses())
            {
                Next();
                Node* node = Make(Node::SizeofType, at);
                node->type = TypeName();
                Expect(")");
                return Finish(node);
            }
            Node* node = Make(Node::SizeofExpr, at);
            node->kids.push_back(UnaryExpression());
            return Finish(node);
        }
        return Postfix(Primary());
    }

    Node* Primary()
    {
        const Token& at = Next();
        switch (at.kind)
        {
        case Token::Number:
        {
            Node* node = Make(Node::Num, at);
            node->value = at.value;
            node->op = at.text;
            // A Str node is evaluated to an unknown value named by its text, which suits a number
            // that cannot be held.
            if (at.badNumber)
                node->kind = Node::Str; // a number not known here (a float, a wide character)
            return node;
        }
        case Token::Text:
        {
            Node* node = Make(Node::Str, at);
            // Neighbouring strings form one literal; only the node's range grows to cover them.
            while (Peek().kind == Token::Text)
                Next();
            return Finish(node);
        }
        case Token::Name:
        {
            Node* node = Make(Node::Ident, at);
            node->op = at.text;
            referenced.insert(at.text);
            return node;
        }
        case Token::Punct:
            if (at.text == "(")
            {
                Node* inner = Expression(true);
                Expect(")");
                // The parentheses are taken into the range of the inner node, so that a quote of
                // it is balanced.
                inner->from = std::min(inner->from, at.from);
                inner->to = std::max(inner->to, LastTo());
                return inner;
            }
            break;
        case Token::End:
            break;
        }
        Fail(at.line, "an expression expected at '" + std::string(at.text) + "'");
    }

    Node* Postfix(Node* node)
    {
        // Suffixes are applied from left to right, each wrapping what is there so far: in "t[2]++"
        // the index becomes the operand of the increment.
        for (;;)
        {
            const Token& at = Peek();
            if (Is("("))
            {
                Next();
                Node* call = Make(Node::Call, at);
                call->from = node->from;
                call->line = node->line;
                call->kids.push_back(node);
                while (!Is(")"))
                {
                    if (StartsType() && !IsOutsideTypeName(0) && (Is(",", 1) || Is(")", 1) || Is("*", 1)))
                    {
                        // A type as an argument (va_arg(ap, char *)): a macro's work, not known here.
                        const Token& typeAt = Peek();
                        Node* type = Make(Node::Str, typeAt);
                        type->type = TypeName();
                        call->kids.push_back(Finish(type));
                        if (!Accept(","))
                            break;
                        continue;
                    }
                    call->kids.push_back(Assignment());
                    if (!Accept(","))
                        break;
                }
                Expect(")");
                node = Finish(call);
            }
            else if (Is("["))
            {
                Next();
                Node* index = Make(Node::Index, at);
                index->from = node->from;
                index->line = node->line;
                index->kids = {node, Expression(true)};
                Expect("]");
                node = Finish(index);
            }
            else if (Is(".") || Is("->"))
            {
                // "." and "->" give the same kind of node. The layout of a struct is not known, so
                // a member has an unknown address and an unknown value either way.
                Next();
                Node* member = Make(Node::Member, at);
                member->from = node->from;
                member->line = node->line;
                member->op = Next().text;
                member->kids.push_back(node);
                node = Finish(member);
            }
            else if (Is("++") || Is("--"))
            {
                Next();
                Node* increment = Make(Node::PostInc, at);
                increment->from = node->from;
                increment->line = node->line;
                increment->op = at.text;
                increment->kids.push_back(node);
                node = Finish(increment);
            }
            else
                return node;
        }
    }

    const CPreprocessor& m_preprocessor;
    const SymbolTable& m_symbols;
    // Tokens and nodes hold views into this text, so it must not change after the constructor, nor
    // may a Parser be copied while its nodes are in use.
    std::string m_code;
    std::vector<std::pair<size_t, int>> m_lines; // where each line starts in m_code
    // The texts of macro expansions, one for each call that was expanded. Names and operators of
    // nodes may point into them, so they stay as long as the nodes do.
    std::deque<std::string> m_expansions;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
    // Owns the nodes; the pointers between them are plain. A deque keeps each node where it is
    // while more are added.
    std::deque<Node> m_nodes;
    std::map<std::string_view, CType> m_typedefs;
    // How deep Assignment and UnaryExpression are nested at the moment, counted together.
    int m_depth = 0;
};
} // namespace

namespace
{
// The mask of a value with each of its 64 bits known.
constexpr std::uint64_t ALL = ~std::uint64_t{0};
// The file's variables live at 32-bit addresses past the 68000's 24-bit bus, where a pointer to one
// keeps its value in a 32-bit variable and no store to one is a port's; functions have addresses of
// their own above them.
constexpr std::int64_t VARIABLES = 0x70000000;
constexpr std::int64_t FUNCTIONS = 0x7F000000;
// A function of this many statements or fewer that takes arguments writes what it is given: its
// writes have the line of its call.
constexpr size_t HELPER_STATEMENTS = 3;
// The state of a byte of the variables' first image.
constexpr std::uint8_t IMAGE_ABSENT = 0; // nothing gave it a value
constexpr std::uint8_t IMAGE_KNOWN = 1;
// The byte's reason and id are then in m_imageUnknown, under its address.
constexpr std::uint8_t IMAGE_UNKNOWN = 2;

// A value of which any bit may be unknown. Where "known" has a 0 bit, the bit of v means nothing,
// so v must be masked with "known" before it is tested.
struct Value
{
    std::int64_t v = 0;
    // An unknown u8 still has its upper bits known as zero, so after "x | 0x80" bit 7 and all bits
    // from 8 up are known while bits 0 to 6 are not.
    std::uint64_t known = ALL; // the bits known
    CType type;
    int why = -1;      // what it depends on, for an unknown value: an index of the reasons
    bool asks = false; // it depends on an upper-case name nothing defines: a constant to ask for
    std::string askName;
    // For an unknown value: which one it is. The same value met twice (a flag read again, the same
    // call of a function not defined here) has the same id, so that a path that took it one way takes
    // it so again.
    std::uint64_t id = 0;
    // All 64 bits have to be known, not just those of the type. That is why Convert also marks the
    // bits above a type's width where their value is certain.
    bool Known() const { return known == ALL; }
};

// A byte as the running path has it. It is known or unknown as a whole: one unknown bit makes the
// byte unknown.
struct Cell
{
    std::uint8_t v = 0;
    bool known = true;
    int why = -1;
    std::uint64_t id = 0; // the unknown value the byte is part of, and which byte
    // Counted from the most significant byte. Load compares it with the place of the byte it
    // reads, to see whether a stored value is read back whole.
    int part = 0;
};
static_assert(sizeof(Cell) <= 24, "a byte of memory is kept small");

// Makes one id of two, and the order of the two counts. It depends on nothing but its arguments,
// so the same expression over the same unknown values has the same id wherever it is met.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x | 1; // never 0, which is no id
}

// An id for a text: a call written the same way is taken to give the same unknown value, where the
// counter in Unknown would give a new id each time.
std::uint64_t HashText(std::string_view text)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return Mix(hash, 7);
}

struct Variable
{
    std::int64_t address = 0;
    CType type;
};

// What a path has left in one VDP register, with the line of the last write and, for an unknown
// value, the reason.
struct RegisterEnd
{
    enum State : std::uint8_t
    {
        Unwritten,
        Set,
        Unknown,
    } state = Unwritten;
    std::uint8_t value = 0;
    int line = 0;
    int why = -1;
    // The line is left out on purpose: two ways that end with the same value agree, even if
    // different statements wrote it. Fields that do not matter to the state are not compared
    // either.
    bool operator==(const RegisterEnd& other) const
    {
        return state == other.state && (state != Set || value == other.value) &&
               (state != Unknown || why == other.why);
    }
};

// One entry of a script: which of "count" ways was taken, from 0 to count - 1.
struct Choice
{
    int taken = 0;
    int count = 2;
};

// What a choice was about, for messages. Entry n belongs to entry n of the path's script.
struct Decision
{
    int line = 0;
    int why = -1;
};

struct PathResult
{
    std::array<RegisterEnd, VDP_REGISTER_COUNT> registers;
    // The choices the path made, in order. Running the same script again makes the same choices,
    // which is how RunEntry gets back to a point and goes another way.
    std::vector<Choice> script;
    std::vector<Decision> decisions;
    std::vector<std::pair<int, size_t>> writeLog; // register, decisions made before the write
};

struct Stop
{
    // Steps, Depth and Turns mean that the path was given up: RunPath marks registers as unknown
    // and adds a note. With Settled, a loop that repeats for ever without a change, and Cut, a
    // goto, the registers keep what they have.
    enum Kind
    {
        Steps,
        Depth,
        Settled,
        Cut,
        Turns,
    } kind;
    // The line and the reason are filled in only for Turns; for the other kinds RunPath works them
    // out if it needs them.
    int line = 0;
    int why = -1;
};

// Ends the whole run with an error, where a Stop ends only the path it happens on. RunCProgram
// catches it.
struct Refusal
{
    ReadError error;
};

// How a statement ended. Anything but Normal is handed outwards until a loop, a switch or the
// function takes it.
enum class Flow
{
    Normal,
    Break,
    Continue,
    Return,
};

class Machine
{
public:
    Machine(const Parser& program, const SymbolTable& symbols, const SourceOptions& options,
            std::vector<SourceNote>& notes)
        : m_program(program), m_symbols(symbols), m_options(options), m_notes(notes)
    {
    }

    // Chooses what to run, prepares the variables, runs each entry and joins the ends. A later
    // entry replaces what an earlier one left in a register it sets itself; registers it does not
    // touch keep their earlier end.
    void Run(CProgramResult& result)
    {
        // A program runs from main; a file without one (a library of set-up functions) runs each
        // function that nothing here calls, one after the other in the order of the file, each from
        // the file's start.
        std::vector<const Function*> entries;
        std::vector<std::string> notRun;
        // The program's start: main, or the _start of a program with no C library.
        auto main = m_program.functions.find("main");
        if (main == m_program.functions.end())
            main = m_program.functions.find("_start");
        for (const std::string_view name : m_program.functionOrder)
        {
            const Function& function = m_program.functions.at(name);
            // A function named anywhere in an expression is skipped: it either runs when it is
            // called or is reached through a pointer.
            if ((main != m_program.functions.end() && name == main->first) ||
                m_program.referenced.count(name))
                continue;
            if (main == m_program.functions.end())
                entries.push_back(&function);
            else if (MayWrite(function.body))
                Note(function.line, "`" + std::string(name) + "` is not called from " +
                                        std::string(main->first) + " here: not run");
        }
        if (main != m_program.functions.end())
            entries.insert(entries.begin(), &main->second);
        // Must be set before the variables are initialised, since Declare uses it to decide
        // whether they keep their values.
        m_library = main == m_program.functions.end();
        InitialiseGlobals();
        std::array<std::optional<UncertainRegister>, VDP_REGISTER_COUNT> ends;
        for (const Function* entry : entries)
        {
            CProgramResult one;
            RunEntry(*entry, one);
            for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
                if (one.ends.IsSet(reg))
                {
                    UncertainRegister set;
                    set.reg = reg;
                    // The line is given as 0. Only the value is used below, where a single choice
                    // without a reason becomes a plain end.
                    set.choices.push_back({one.ends[reg], 0});
                    ends[static_cast<size_t>(reg)] = set;
                }
            for (UncertainRegister& uncertain : one.uncertain)
                ends[static_cast<size_t>(uncertain.reg)] = std::move(uncertain);
        }
        for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        {
            const std::optional<UncertainRegister>& end = ends[static_cast<size_t>(reg)];
            if (!end)
                continue;
            // An unknown register comes with no choices at all, and one that differs between ways
            // has several, so only a certain value passes this test.
            if (end->choices.size() == 1 && end->reason.empty() && end->choices[0].value)
                result.ends.Set(reg, *end->choices[0].value);
            else
                result.uncertain.push_back(*end);
        }
        // The writes were gathered over all entries and paths, each pair of line and word once.
        result.writes = std::move(m_writes);
    }

    void RunEntry(const Function& entry, CProgramResult& result)
    {
        // Walks the tree of choices depth first. Each round replays a script, and the path adds
        // way 0 for each new question. With two questions of two ways the scripts are [0,0],
        // [0,1], [1,0] and [1,1], unless a way ends sooner or asks something else.
        std::vector<PathResult> paths;
        std::vector<Choice> script;
        bool spent = false;
        int spentLine = 0;
        size_t spentDepth = 0;
        for (;;)
        {
            // The steps are counted over all entries, so a later entry may find them spent before
            // its first path. There are no paths then, and the note gets the line of the function.
            if (static_cast<int>(paths.size()) == C_PATH_LIMIT || m_steps >= C_STEP_LIMIT)
            {
                spent = true;
                // The first decision with a way not run: what is written after it may differ.
                spentDepth = script.empty() ? 0 : script.size() - 1;
                // The last choice has already moved on to a way that was not run, so it is the
                // default. The loop looks for an earlier choice that still has ways left, because
                // what follows that one is less certain still.
                for (size_t i = 0; i + 1 < script.size(); ++i)
                    if (script[i].taken + 1 < script[i].count)
                    {
                        spentDepth = i;
                        break;
                    }
                spentLine = !paths.empty() && paths.back().decisions.size() > spentDepth
                                ? paths.back().decisions[spentDepth].line
                                : entry.line;
                break;
            }
            paths.push_back(RunPath(entry, script));
            script = paths.back().script;
            // Drops the choices at the end whose ways have all been run, then moves the last one
            // left on by one. When nothing is left, each way has been taken.
            while (!script.empty() && script.back().taken + 1 >= script.back().count)
                script.pop_back();
            if (script.empty())
                break;
            ++script.back().taken;
        }
        if (spent)
            Note(spentLine, m_steps >= C_STEP_LIMIT
                                ? "the step limit (" + std::to_string(C_STEP_LIMIT) +
                                      ") was spent: the ways the code may go from here were not all run; "
                                      "the registers they write are left unknown"
                                : "the limit of " + std::to_string(C_PATH_LIMIT) +
                                      " ways through the code was spent: the ways from here were not all "
                                      "run; the registers they write are left unknown");
        Combine(paths, spent, spentDepth, spentLine, result);
    }

private:
    // ---- the paths ----

    // The file's variables as the program starts, worked out once: each path reads them from this image
    // and keeps only what it changes.
    void InitialiseGlobals()
    {
        // One base frame with no function stands for the file level. SetLine recognises it by the
        // number of frames being 1.
        m_frames.assign(1, {nullptr, 0, {}});
        m_initialising = true;
        // While initialisers run, the end of the image is not yet known. The highest address lets
        // Load read variables already initialised, as in "int b = a;".
        m_imageEnd = FUNCTIONS;
        try
        {
            for (const Node* global : m_program.globals)
                Declare(global, true);
        }
        catch (const Stop&)
        {
        }
        m_initialising = false;
        // Brings both arrays to the exact size of the addresses given out: SetImage may have grown
        // them beyond it, and padding at the end may lie outside them.
        m_imageBytes.resize(static_cast<size_t>(m_next - VARIABLES), 0);
        m_imageState.resize(static_cast<size_t>(m_next - VARIABLES), IMAGE_ABSENT);
        // From here on, addresses below this are the file's variables and those above belong to
        // the locals of the running path.
        m_imageEnd = m_next;
        // Initialisers are run by the same code as functions and may leave choices, memory or
        // remembered truths behind. None of that may reach the first path.
        m_memory.clear();
        m_zero.clear();
        m_path = PathResult();
        m_decision = 0;
        m_memo.clear();
    }

    void SetImage(std::int64_t key, const Cell& cell)
    {
        const size_t index = static_cast<size_t>(key - VARIABLES);
        if (index >= m_imageBytes.size())
        {
            // Doubling keeps the cost of a large table low, as it is filled one byte at a time.
            m_imageBytes.resize(std::max(index + 1, m_imageBytes.size() * 2), 0);
            m_imageState.resize(m_imageBytes.size(), IMAGE_ABSENT);
        }
        m_imageBytes[index] = cell.v;
        m_imageState[index] = cell.known ? IMAGE_KNOWN : IMAGE_UNKNOWN;
        // Known bytes take two bytes in the arrays; only unknown ones need a full cell. An entry
        // left here by an earlier store does no harm, as the state is looked at first.
        if (!cell.known)
            m_imageUnknown[key] = cell;
    }

    // Runs the entry once under a script. All that belongs to one path is reset here, while
    // reasons, notes, writes and the total of steps go on. A new member that holds the state of a
    // path has to be reset here too.
    PathResult RunPath(const Function& entry, const std::vector<Choice>& script)
    {
        m_pathSteps = 0;
        m_path = PathResult();
        m_path.script = script;
        m_decision = 0;
        m_secondHalf = false;
        m_memo.clear();
        m_memory.clear();
        m_zero.clear();
        m_localObjects.clear();
        m_frames.clear();
        // Locals of each path begin at the same address, right after the image, so a replayed path
        // gives its variables the same addresses again.
        m_next = m_imageEnd;
        m_loopDepth = 0;
        m_loopStart = 0;
        m_frames.push_back({nullptr, 0, {}});
        try
        {
            std::vector<Value> arguments;
            for (const auto& parameter : entry.parameters)
            {
                Value unknown;
                unknown.known = 0;
                unknown.why = Reason(std::string(parameter.first));
                // The id is made from the names, not from the counter, so the argument is the same
                // unknown value each time the entry is replayed.
                unknown.id = HashText(std::string(entry.name) + "(" + std::string(parameter.first));
                arguments.push_back(unknown);
            }
            CallFunction(entry, arguments, entry.line);
        }
        catch (const Stop& stop)
        {
            if (stop.kind == Stop::Steps || stop.kind == Stop::Depth || stop.kind == Stop::Turns)
            {
                // CallFunction does not remove its frame when a Stop passes through, so the frames
                // still show where the path was and CurrentLine can be asked here.
                const int line = stop.kind == Stop::Turns ? stop.line : CurrentLine();
                Note(line, stop.kind == Stop::Steps
                               ? "the step limit (" + std::to_string(C_PATH_STEP_LIMIT) +
                                     " for one way through the code) was spent here: the registers this loop "
                                     "writes are left unknown"
                           : stop.kind == Stop::Turns
                               ? "a loop that runs a number of times not known here (`" +
                                     m_reasons[static_cast<size_t>(stop.why)] +
                                     "`): the registers it writes are left unknown"
                               : "calls nest deeper than " + std::to_string(C_CALL_DEPTH_LIMIT) +
                                     " here: not followed; the registers written from here are left unknown");
                const int why =
                    stop.kind == Stop::Turns
                        ? stop.why
                        : Reason(stop.kind == Stop::Steps ? "the step limit" : "the call depth limit");
                // m_loopStart is the length of the write log when the outermost loop entered last
                // began, or 0 if there was none. A register written since then might have got
                // another value had the code gone on, so it becomes unknown; writes before it keep
                // theirs.
                for (size_t i = m_loopStart; i < m_path.writeLog.size(); ++i)
                {
                    RegisterEnd& end = m_path.registers[static_cast<size_t>(m_path.writeLog[i].first)];
                    end.state = RegisterEnd::Unknown;
                    end.why = why;
                    end.line = line;
                }
            }
        }
        // Cuts the script to the choices really made, so that RunEntry does not vary one this path
        // never reached.
        m_path.script.resize(m_decision);
        return std::move(m_path);
    }

    void Combine(const std::vector<PathResult>& paths, bool spent, size_t spentDepth, int spentLine,
                 CProgramResult& result)
    {
        // Each register is then judged by the first rule that fits: touched by the limit, unknown
        // on some path, the same on all paths, or different between them.
        std::set<int> cut; // registers a way not run may still write
        if (spent)
            for (const PathResult& path : paths)
                for (const auto& [reg, depth] : path.writeLog)
                    if (depth >= spentDepth)
                        cut.insert(reg);
        for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        {
            const size_t r = static_cast<size_t>(reg);
            if (cut.count(reg))
            {
                result.uncertain.push_back({reg, {}, spentLine, "the limit of the ways through the code"});
                continue;
            }
            const RegisterEnd* unknown = nullptr;
            std::vector<const PathResult*> distinct;
            for (const PathResult& path : paths)
            {
                const RegisterEnd& end = path.registers[r];
                if (end.state == RegisterEnd::Unknown && !unknown)
                    unknown = &end;
                bool seen = false;
                // Compared by state and value, so paths that agree are kept once. With two ends of
                // 0x74 and one of 0x34, two paths remain.
                for (const PathResult* other : distinct)
                    seen = seen || other->registers[r] == end;
                if (!seen)
                    distinct.push_back(&path);
            }
            // One path with an unknown end is enough to make the register unknown. Its reason is
            // used as an index, so whoever sets the state to Unknown must give a valid one, as
            // ControlPort and RunPath do.
            if (unknown)
            {
                result.uncertain.push_back(
                    {reg, {}, unknown->line, m_reasons[static_cast<size_t>(unknown->why)]});
                continue;
            }
            if (distinct.size() == 1)
            {
                // If the one end they share is Unwritten, nothing is reported for the register.
                if (distinct[0]->registers[r].state == RegisterEnd::Set)
                    result.ends.Set(reg, distinct[0]->registers[r].value);
                continue;
            }
            if (distinct.empty())
                continue;
            UncertainRegister uncertain;
            uncertain.reg = reg;
            for (const PathResult* path : distinct)
            {
                const RegisterEnd& end = path->registers[r];
                RegisterChoice choice;
                // A way that never writes the register stays in the list as a choice without a
                // value.
                if (end.state == RegisterEnd::Set)
                    choice.value = end.value;
                choice.line = end.line;
                uncertain.choices.push_back(choice);
            }
            // Where the first two ways that end differently part.
            const PathResult& first = *distinct[0];
            const PathResult& second = *distinct[1];
            // Walks both scripts while they agree. For [0,1] and [0,0] it stops at 1, and the
            // second decision is named as the reason.
            size_t at = 0;
            while (at < first.script.size() && at < second.script.size() &&
                   first.script[at].taken == second.script[at].taken)
                ++at;
            // One path may have ended before the point of parting, so the decision is taken from
            // the one that has it.
            const PathResult& parting = at < first.decisions.size() ? first : second;
            if (at < parting.decisions.size())
            {
                uncertain.line = parting.decisions[at].line;
                uncertain.reason = m_reasons[static_cast<size_t>(parting.decisions[at].why)];
            }
            result.uncertain.push_back(std::move(uncertain));
        }
    }

    // Asks which of "count" ways to go. Inside the script the answer is read from it; beyond it
    // way 0 is taken and written down, and RunEntry sends later paths the other ways.
    int Decide(int count, const Node* at)
    {
        if (m_decision >= m_path.script.size())
            m_path.script.push_back({0, count});
        if (m_path.decisions.size() <= m_decision)
            m_path.decisions.resize(m_decision + 1);
        // The record is made on a replay as well, since each path starts with an empty list of
        // decisions.
        m_path.decisions[m_decision] = {at->line, Reason(m_program.Text(at->from, at->to))};
        return m_path.script[m_decision++].taken;
    }

    // Turns a condition into a yes or no, and splits the path only if nothing settles it: not the
    // value, not its known bits, not an earlier answer.
    bool Truth(const Value& value, const Node* condition)
    {
        if (value.Known())
            return value.v != 0;
        // A single bit known to be 1 makes the value nonzero whatever the others are, as in "x |
        // 1".
        if ((value.v & static_cast<std::int64_t>(value.known)) != 0)
            return true;
        // Without this, two tests of the same flag could go different ways on one path, which no
        // run of the program could do.
        if (value.id)
        {
            const auto memo = m_memo.find(value.id);
            if (memo != m_memo.end())
                return memo->second;
        }
        // Way 0 is "true", so the first path goes into each if whose condition is unknown.
        const bool truth = Decide(2, condition) == 0;
        if (value.id)
            m_memo[value.id] = truth;
        return truth;
    }

    // ---- notes and reasons ----

    int Reason(const std::string& text)
    {
        // Equal texts share one index, so comparing two reasons is comparing two numbers. The list
        // only grows, and indexes stay valid across paths.
        const auto found = m_reasonIndex.find(text);
        if (found != m_reasonIndex.end())
            return found->second;
        m_reasons.push_back(text);
        return m_reasonIndex[text] = static_cast<int>(m_reasons.size() - 1);
    }

    void Note(int line, const std::string& text)
    {
        // The same statement is met on many paths, but the reader should be told once.
        if (m_noted.insert({line, text}).second)
            m_notes.push_back({line, text});
    }

    std::string TextOf(const Node* node) const { return m_program.Text(node->from, node->to); }

    [[noreturn]] void Refuse(int line, std::string token, std::string message) const
    {
        throw Refusal{{line, std::move(token), std::move(message)}};
    }

    // Called for expressions, statements and each byte or element of longer work. It is what ends
    // a program that would run for ever, so new code that loops over data should call it too.
    void Step()
    {
        ++m_steps;
        if (++m_pathSteps >= C_PATH_STEP_LIMIT || m_steps >= C_STEP_LIMIT)
            throw Stop{Stop::Steps};
    }

    int CurrentLine() const
    {
        for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame)
            if (frame->line)
                return frame->line;
        return 0;
    }

    // The line a write is given: the statement that makes it, or, in a function that writes what its
    // arguments say, the call that gives them.
    int WriteLine() const
    {
        size_t i = m_frames.size() - 1;
        while (i > 1 && m_frames[i].function && !m_frames[i].function->parameters.empty() &&
               m_frames[i].function->body->kids.size() <= HELPER_STATEMENTS)
            --i;
        return m_frames[i].line;
    }

    bool InRange(int line) const { return line >= m_options.firstLine && line <= m_options.lastLine; }

    // ---- memory ----

    struct Frame
    {
        // Null in the base frame, which belongs to no function.
        const Function* function;
        int line;
        // The innermost block is last. Names stay in the order they were declared.
        std::vector<std::vector<std::pair<std::string_view, Variable>>> scopes;
    };

    std::int64_t Allocate(std::int64_t size)
    {
        // The size is rounded up to an even number, at least 2, which keeps words at even
        // addresses: sizes 1, 2 and 3 move m_next on by 2, 2 and 4. The true size goes into the
        // table of objects.
        const std::int64_t address = m_next;
        m_next += std::max<std::int64_t>(size, 1) + 1;
        m_next &= ~std::int64_t{1};
        (m_initialising ? m_objects : m_localObjects)[address] = std::max<std::int64_t>(size, 1);
        return address;
    }

    static bool IsRam(std::int64_t hardware) { return hardware >= 0xE00000; }

    // The cell a byte of memory is kept in, or none for what no store can change (ports, ROM).
    std::optional<std::int64_t> CellOf(std::int64_t address) const
    {
        // Has to be asked before the address is cut to 24 bits: 0x70000000 would become 0 there.
        if (address >= VARIABLES && address < FUNCTIONS)
            return address;
        const std::int64_t hardware = address & 0xFFFFFF;
        // Work RAM is 64 KB, repeated from 0xE00000 up to the end of the bus. All the copies lead
        // to one set of cells, so 0xE01234 and 0xFF1234 are the same byte.
        if (IsRam(hardware))
            return 0xFF0000 | (hardware & 0xFFFF);
        return std::nullopt;
    }

    Value Load(std::int64_t address, const CType& type, const Node* at)
    {
        Value value;
        value.type = type;
        // An array used as a value is its address; nothing is read, and the type stays so that an
        // index can scale by the element.
        if (type.IsArray())
        {
            value.v = address;
            return value;
        }
        const int size = static_cast<int>(type.Size());
        std::uint64_t raw = 0;
        std::uint64_t known = 0;
        int why = -1;
        // The id of what is read: the value stored, when the bytes are that value's, whole.
        std::uint64_t fold = 0x51;
        std::uint64_t whole = 0;
        // True as long as the bytes are parts 0, 1, 2 and so on of one stored value. "whole" then
        // names that value; otherwise "fold", made from all that was met, is the id.
        bool same = true;
        const std::optional<std::int64_t> cell = CellOf(address);
        if (!cell)
        {
            // A port: each read may differ, but for the version port, which says what the console is.
            Value port = Unknown(Reason(TextOf(at)), (address & 0xFFFFFE) == 0xA10000
                                                         ? Mix(0xA10001, static_cast<std::uint64_t>(size))
                                                         : 0);
            port.type = type;
            return Convert(port, type);
        }
        // The 68000 keeps the most significant byte first, so what was read is moved up by 8 for
        // each further byte: 0x12 and 0x34 give 0x1234. The path's own memory is asked first, then
        // the image, then the ranges that start as zero.
        for (int i = 0; i < size; ++i)
        {
            raw <<= 8;
            known <<= 8;
            const std::int64_t key = *cell + i;
            const auto found = m_memory.find(key);
            if (found != m_memory.end())
            {
                raw |= found->second.v;
                if (found->second.known)
                {
                    known |= 0xFF;
                    fold = Mix(fold, found->second.v);
                    same = false;
                }
                else
                {
                    if (why < 0)
                        why = found->second.why;
                    fold = Mix(Mix(fold, found->second.id), static_cast<std::uint64_t>(found->second.part));
                    if (i == 0)
                        whole = found->second.id;
                    // Reading just the low byte of an unknown word finds part 1 where 0 is wanted,
                    // so it gets an id of its own.
                    same = same && found->second.id == whole && found->second.part == i;
                }
                continue;
            }
            same = false;
            // The address goes into the id, so reading an untouched unknown place twice gives the
            // same id and the path stays consistent.
            fold = Mix(fold, static_cast<std::uint64_t>(key));
            if (key >= VARIABLES && key < m_imageEnd &&
                static_cast<size_t>(key - VARIABLES) < m_imageBytes.size())
            {
                const size_t index = static_cast<size_t>(key - VARIABLES);
                if (m_imageState[index] != IMAGE_ABSENT)
                {
                    const Cell image = m_imageState[index] == IMAGE_KNOWN
                                           ? Cell{m_imageBytes[index], true, -1, 0, 0}
                                           : m_imageUnknown.at(key);
                    raw |= image.v;
                    if (image.known)
                    {
                        known |= 0xFF;
                        fold = Mix(fold, image.v);
                    }
                    else
                    {
                        why = why < 0 ? image.why : why;
                        fold = Mix(Mix(fold, image.id), static_cast<std::uint64_t>(image.part));
                    }
                    continue;
                }
            }
            // A byte nothing was stored to is zero if it lies in a variable with an initialiser,
            // as C fills the rest of a list. Other bytes are unknown, with the text of the read as
            // their reason.
            bool zero = false;
            for (const auto& range : m_zero)
                zero = zero || (key >= range.first && key < range.second);
            if (zero)
                known |= 0xFF;
            else if (why < 0)
                why = Reason(TextOf(at));
        }
        value.v = static_cast<std::int64_t>(raw);
        // An 8-byte read needs its own case because shifting by 64 is undefined.
        const std::uint64_t full = size >= 8 ? ALL : (std::uint64_t{1} << (size * 8)) - 1;
        // Only the bits of the width were gathered. If these are all known the value counts as
        // known in full, and Convert sets the bits above.
        value.known = known == full ? ALL : known;
        value.why = value.Known() ? -1 : why;
        value.id = value.Known() ? 0 : same ? whole : fold;
        return Convert(value, type);
    }

    void StoreBytes(std::int64_t address, const Value& value, int size)
    {
        const std::optional<std::int64_t> cell = CellOf(address);
        // A store to a port or to ROM changes no memory. The control port has been dealt with in
        // Store before this.
        if (!cell)
            return;
        for (int i = 0; i < size; ++i)
        {
            // The first byte gets the highest bits: for a word the shifts are 8 and then 0.
            const int shift = (size - 1 - i) * 8;
            if (m_initialising && *cell + i >= VARIABLES)
            {
                // The variables as the program starts go straight into their image.
                Cell byte;
                byte.v = static_cast<std::uint8_t>((static_cast<std::uint64_t>(value.v) >> shift) & 0xFF);
                // One unknown bit makes the whole byte unknown, so a word with a known upper half
                // keeps its upper byte known and loses only the lower.
                byte.known = ((value.known >> shift) & 0xFF) == 0xFF;
                byte.why = byte.known ? -1 : value.why;
                byte.id = byte.known ? 0 : value.id;
                byte.part = i;
                SetImage(*cell + i, byte);
                continue;
            }
            Cell byte;
            byte.v = static_cast<std::uint8_t>((static_cast<std::uint64_t>(value.v) >> shift) & 0xFF);
            byte.known = ((value.known >> shift) & 0xFF) == 0xFF;
            byte.why = byte.known ? -1 : value.why;
            byte.id = byte.known ? 0 : value.id;
            byte.part = i;
            Cell& old = m_memory[*cell + i];
            // Only a byte that really differs counts as a change. Loop relies on this to see that
            // a pass has altered nothing.
            if (old.v != byte.v || old.known != byte.known || old.why != byte.why || old.id != byte.id)
                ++m_changes;
            old = byte;
        }
    }

    // A store of `value` to the place `target` names; `source` is the stored expression, for notes.
    void Store(const Value& address, const CType& type, Value value, const Node* target, const Node* source)
    {
        const int size = static_cast<int>(type.Size());
        value = Convert(value, type);
        // Nothing can be written without an address. A note is made only when the value looks like
        // a VDP command or the address hangs on an undefined constant, so that ordinary stores
        // stay quiet.
        if (!address.Known())
        {
            if (address.asks)
                Note(CurrentLine(), "a store to `" + TextOf(target) + "`, through " + address.askName +
                                        ", which is defined nowhere here: not taken");
            else if (value.Known() && size >= 2 &&
                     IsCommandWordValue(value.v & (size == 2 ? 0xFFFF : 0xFFFFFFFF)))
                Note(CurrentLine(), "a store of `" + TextOf(source) + "` to `" + TextOf(target) +
                                        "`, an address not known here: not taken");
            // The store did something, though not known what, so a loop around it must not be
            // taken for one that changes nothing.
            ++m_changes;
            return;
        }
        if (address.v < VARIABLES)
        {
            // The bus has 24 bits, so an address such as 0xFFC00004 reaches the same port as
            // 0xC00004. The port answers at both words from 0xC00004 to 0xC00007.
            const std::int64_t hardware = address.v & 0xFFFFFF;
            if (hardware >= 0xC00004 && hardware <= 0xC00007)
                return ControlPort(value, size, source);
        }
        StoreBytes(address.v, value, size);
    }

    void ControlPort(const Value& value, int size, const Node* source)
    {
        if (size == 1)
            return; // a byte store is no command
        const int line = WriteLine();
        // A write outside the chosen lines is passed over entirely: it is not listed, and it does
        // not change what a register ends with.
        if (!InRange(line))
            return;
        // A long store arrives as two words, the high one first: 0x81048230 is 0x8104 and then
        // 0x8230, which sets register 1 to 0x04 and register 2 to 0x30.
        for (int half = size == 4 ? 1 : 0; half >= 0; --half)
        {
            const int shift = half * 16;
            const int word = static_cast<int>((static_cast<std::uint64_t>(value.v) >> shift) & 0xFFFF);
            const int known = static_cast<int>((value.known >> shift) & 0xFFFF);
            // The VDP takes the word after the first half of an address command as its second half.
            if (m_secondHalf)
            {
                m_secondHalf = false;
                continue;
            }
            // Only the top two bits are needed to decide: 10 opens a register write, and any other
            // pair opens an address command. For 0x40000000 the word 0x4000 sets the flag and
            // 0x0000 is then skipped.
            if ((known & 0xC000) == 0xC000 && (word & 0xC000) != 0x8000)
            {
                m_secondHalf = true;
                continue;
            }
            // With the top bits 10 the third must be 0, so a word such as 0xA000 sets nothing.
            if ((known & 0xE000) == 0xE000 && (word & 0xE000) != 0x8000)
                continue; // a word that is no command
            if (known == 0xFFFF)
            {
                RegisterWrite(line, static_cast<std::uint16_t>(word));
                continue;
            }
            // An undefined upper-case constant can be supplied by the user, so the run stops and
            // asks for it instead of going on with an unknown register.
            if (value.asks)
                Refuse(line, TextOf(source),
                       "a register write that needs " + value.askName +
                           ", defined nowhere here; give it with -D " + value.askName + "=VALUE");
            Note(line, "a store through the control port of `" + TextOf(source) +
                           "`, a value not known here: not taken");
            // The upper byte names the register, so with only the value unknown that one register
            // becomes unknown: "0x8B00 | x" with a u8 x touches register 11 alone.
            if ((known & 0xFF00) == 0xFF00)
            {
                const int reg = (word >> 8) & 0x1F;
                if (reg < VDP_REGISTER_COUNT)
                {
                    RegisterEnd& end = m_path.registers[static_cast<size_t>(reg)];
                    end = {RegisterEnd::Unknown, 0, line,
                           value.why >= 0 ? value.why : Reason(TextOf(source))};
                    m_path.writeLog.emplace_back(reg, m_decision);
                    ++m_changes;
                }
            }
        }
    }

    void RegisterWrite(int line, std::uint16_t word)
    {
        // Paths share their beginnings, so the same write comes by many times; each pair of line
        // and word is listed once.
        if (m_written.insert({line, word}).second)
            m_writes.push_back({line, word});
        // For 0x8720 the register is 7 and the value 0x20. A number beyond the registers kept here
        // is still listed as a write but has no end.
        const int reg = (word >> 8) & 0x1F;
        if (reg >= VDP_REGISTER_COUNT)
            return;
        RegisterEnd& end = m_path.registers[static_cast<size_t>(reg)];
        const RegisterEnd now{RegisterEnd::Set, static_cast<std::uint8_t>(word & 0xFF), line, -1};
        // Another line counts as a change although the equality ignores it, so a loop that moves
        // on to a new write is not taken as settled.
        if (!(end == now) || end.line != line)
            ++m_changes;
        end = now;
        // The number of choices made so far goes along, so that Combine can tell which writes came
        // after a way that was not run.
        m_path.writeLog.emplace_back(reg, m_decision);
    }

    // ---- values ----

    static Value Number(std::int64_t v)
    {
        Value value;
        value.v = v;
        return value;
    }

    // Without an id the value gets a new one from a counter, which makes it different from any met
    // before. An id is passed when the same unknown may be met again.
    Value Unknown(int why, std::uint64_t id = 0)
    {
        Value value;
        value.known = 0;
        value.why = why;
        value.id = id ? id : Mix(++m_fresh, 0xF7E5);
        return value;
    }

    // A value as a variable of `type` holds it: cut to its width, extended by its sign.
    static Value Convert(Value value, const CType& type)
    {
        // A pointer only changes its type. The address is not cut.
        if (type.IsPointerLike())
        {
            value.type = type;
            return value;
        }
        const std::int64_t size = type.Size();
        // For 8 bytes there is nothing to cut, and a struct or void has no width to cut to.
        if (size >= 8 || type.bytes == 0)
            return value;
        const int bits = static_cast<int>(size * 8);
        // For u8 the mask is 0xFF: 0x1FF becomes 0xFF, which is 255, while s8 extends the sign and
        // gives -1.
        const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
        std::uint64_t v = static_cast<std::uint64_t>(value.v) & mask;
        std::uint64_t known = value.known & mask;
        const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
        if (type.isSigned)
        {
            // If the sign bit is known, the bits above are copies of it and known too. If it is
            // not, they stay unknown, even when all the lower bits are known.
            if (known & sign)
            {
                if (v & sign)
                    v |= ~mask;
                known |= ~mask;
            }
        }
        else
            known |= ~mask;
        value.v = static_cast<std::int64_t>(v);
        value.known = known;
        value.type = type;
        // The width and the sign go into the id, since (u8)x may be zero when x is not; they must
        // not share one remembered answer. A known value needs no id.
        if (value.Known())
            value.id = 0;
        else if (value.id)
            value.id = Mix(value.id, static_cast<std::uint64_t>(size * 2 + (type.isSigned ? 1 : 0)));
        return value;
    }

    // The start of a result that is not fully known. It hands on the reason of the first unknown
    // operand and the name of an undefined constant. It sets no id, which is left to Arithmetic.
    static Value Combined(const Value& a, const Value& b)
    {
        Value value;
        value.known = 0;
        value.why = a.Known() ? b.why : a.why;
        value.asks = a.asks || b.asks;
        value.askName = a.asks ? a.askName : b.askName;
        return value;
    }

    std::uint64_t IdOf(const Value& value)
    {
        // A known operand is told apart by its value, so "x == 3" and "x == 4" are different
        // unknowns.
        if (value.Known())
            return Mix(static_cast<std::uint64_t>(value.v), 0x4B);
        if (!value.id)
            return Mix(++m_fresh, 0xF7E5);
        return value.id;
    }

    Value Arithmetic(std::string_view op, const Value& a, const Value& b, const Node* at)
    {
        Value value = ArithmeticValue(op, a, b, at);
        // Made from both operands and the operator, in that order. "flag & 1" worked out twice
        // from the same flag gets the same id, and Truth then goes the same way twice.
        if (!value.Known())
            value.id = Mix(Mix(IdOf(a), HashText(op)), IdOf(b));
        else
            value.id = 0;
        return value;
    }

    Value ArithmeticValue(std::string_view op, Value a, Value b, const Node* at)
    {
        // Pointer arithmetic counts in elements.
        if ((op == "+" || op == "-") && a.type.IsPointerLike() && !b.type.IsPointerLike())
        {
            // A u16 * plus 3 moves by 6 bytes.
            const std::int64_t scale = a.type.Element().Size();
            Value result = a;
            if (!a.Known() || !b.Known())
                return Combined(a, b);
            result.v = op == "+" ? a.v + b.v * scale : a.v - b.v * scale;
            // An array that is added to becomes a pointer to its element: t + 1 for u16 t[8] is a
            // u16 *.
            result.type = a.type.IsArray() ? a.type.Element() : a.type;
            if (a.type.IsArray())
                ++result.type.pointers;
            return result;
        }
        if (op == "+" && b.type.IsPointerLike() && !a.type.IsPointerLike())
            return Arithmetic(op, b, a, at);
        if (op == "-" && a.type.IsPointerLike() && b.type.IsPointerLike())
        {
            if (!a.Known() || !b.Known())
                return Combined(a, b);
            // The distance is in elements: two u16 pointers 6 bytes apart differ by 3.
            const std::int64_t scale = std::max<std::int64_t>(a.type.Element().Size(), 1);
            return Number((a.v - b.v) / scale);
        }
        if (op == "|")
        {
            Value value = Combined(a, b);
            value.v = a.v | b.v;
            // A bit of the result is known if both bits are, or if either is known to be 1. This
            // is what keeps the register number of "0x8B00 | x" known when x is an unknown byte.
            value.known = (a.known & b.known) | (a.known & static_cast<std::uint64_t>(a.v)) |
                          (b.known & static_cast<std::uint64_t>(b.v));
            if (value.Known())
                value.why = -1;
            return value;
        }
        if (op == "&")
        {
            Value value = Combined(a, b);
            value.v = a.v & b.v;
            // A bit is known if both are, or if either is known to be 0. So "x & 0" is fully known
            // as 0, and "x & 1" leaves only bit 0 open.
            value.known = (a.known & b.known) | (a.known & ~static_cast<std::uint64_t>(a.v)) |
                          (b.known & ~static_cast<std::uint64_t>(b.v));
            if (value.Known())
                value.why = -1;
            else
                value.v &= static_cast<std::int64_t>(value.known);
            return value;
        }
        // A shift by a known count moves the known bits along with the value.
        if ((op == "<<" || op == ">>") && b.Known() && b.v >= 0 && b.v < 64)
        {
            Value value = Combined(a, b);
            if (op == "<<")
            {
                value.v = static_cast<std::int64_t>(static_cast<std::uint64_t>(a.v) << b.v);
                // The bits that come in from the right are zeros and known, so an unknown byte
                // shifted by 8 has its low eight bits known.
                value.known = (a.known << b.v) | ((std::uint64_t{1} << b.v) - 1);
            }
            else
            {
                value.v = a.v >> b.v;
                value.known = a.Known() ? ALL : (a.known >> b.v);
            }
            if (value.Known())
                value.why = -1;
            return value;
        }
        // For the other operators no bits are followed: one unknown operand makes the whole result
        // unknown.
        if (!a.Known() || !b.Known())
            return Combined(a, b);
        // The sums are done in 64 bits and are cut only where a store, a cast or an argument gives
        // them a type.
        const std::int64_t x = a.v;
        const std::int64_t y = b.v;
        if (op == "+")
            return Number(x + y);
        if (op == "-")
            return Number(x - y);
        if (op == "*")
            return Number(x * y);
        if (op == "/" || op == "%")
        {
            if (y == 0)
                Refuse(at->line, TextOf(at), "a division by zero");
            return Number(op == "/" ? x / y : x % y);
        }
        if (op == "^")
            return Number(x ^ y);
        // Counts from 0 to 63 were handled above, so one that gets here is out of range and gives
        // 0.
        if (op == "<<" || op == ">>")
            return Number(y < 0 || y >= 64 ? 0
                          : op == "<<"     ? static_cast<std::int64_t>(static_cast<std::uint64_t>(x) << y)
                                           : x >> y);
        if (op == "==")
            return Number(x == y);
        if (op == "!=")
            return Number(x != y);
        if (op == "<")
            return Number(x < y);
        if (op == ">")
            return Number(x > y);
        if (op == "<=")
            return Number(x <= y);
        if (op == ">=")
            return Number(x >= y);
        Refuse(at->line, std::string(op), "an operator not followed here");
    }

    // Looks from the innermost block outwards, and in each block from the latest name back, so an
    // inner variable hides an outer one. Only the current function's frame is searched before the
    // file's variables. The pointer may go stale at the next declaration and should be used at
    // once.
    const Variable* FindVariable(std::string_view name) const
    {
        const Frame& frame = m_frames.back();
        for (auto scope = frame.scopes.rbegin(); scope != frame.scopes.rend(); ++scope)
            for (auto it = scope->rbegin(); it != scope->rend(); ++it)
                if (it->first == name)
                    return &it->second;
        const auto global = m_globals.find(name);
        return global == m_globals.end() ? nullptr : &global->second;
    }

    // Finds a type without running anything, as sizeof must not have effects. Kinds not listed
    // count as a plain int.
    CType TypeOf(const Node* node)
    {
        switch (node->kind)
        {
        case Node::Ident:
            if (const Variable* variable = FindVariable(node->op))
                return variable->type;
            return CType();
        case Node::Index:
            return TypeOf(node->kids[0]).Element();
        case Node::Unary:
            if (node->op == "*")
                return TypeOf(node->kids[0]).Element();
            return CType();
        case Node::Cast:
            return node->type;
        case Node::Str:
            // The range includes both quotes, so taking one away leaves the characters and the
            // closing zero: "abc" spans 5 and has a size of 4.
            return CType{1, true, 0, static_cast<std::int64_t>(node->to - node->from) - 1, 0, false};
        default:
            return CType();
        }
    }

    // The place an lvalue names: its address (known or not) and its type.
    std::pair<Value, CType> Place(const Node* node)
    {
        Step();
        switch (node->kind)
        {
        case Node::Ident:
        {
            if (const Variable* variable = FindVariable(node->op))
                return {Number(variable->address), variable->type};
            // A variable declared elsewhere has no address here. The store or load through it then
            // works with an unknown place.
            Value unknown = Unknown(Reason(std::string(node->op)));
            return {unknown, CType()};
        }
        case Node::Unary:
            if (node->op == "*")
            {
                // The value of the pointer is the address wanted. A number that is no pointer is
                // taken to lead to 4 bytes.
                Value pointer = Eval(node->kids[0]);
                CType type = pointer.type.IsPointerLike() ? pointer.type.Element() : CType();
                if (!pointer.type.IsPointerLike())
                    type.bytes = 4;
                return {pointer, type};
            }
            break;
        case Node::Index:
        {
            // Evaluating an array gives its address and evaluating a pointer gives what it holds,
            // so both index alike.
            const Value base = Eval(node->kids[0]);
            const Value index = Eval(node->kids[1]);
            if (!base.type.IsPointerLike())
                return {Combined(base, index), CType()};
            const CType element = base.type.Element();
            if (!base.Known() || !index.Known())
            {
                Value unknown = Combined(base, index);
                if (unknown.why < 0)
                    unknown.why = Reason(TextOf(node));
                return {unknown, element};
            }
            // For u16 t[8] the place t[3] is 6 bytes past t.
            return {Number(base.v + index.v * element.Size()), element};
        }
        case Node::Cast:
            return Place(node->kids[0]);
        default:
            break;
        }
        Value unknown = Unknown(Reason(TextOf(node)));
        return {unknown, TypeOf(node)};
    }

    Value LoadPlace(const Node* node)
    {
        const auto [address, type] = Place(node);
        // Nothing can be looked up, and the value gets a new id on each read, since what lies
        // there may have changed in between.
        if (!address.Known())
        {
            Value value = Unknown(Reason(TextOf(node)));
            value.type = type;
            return value;
        }
        return Load(address.v, type, node);
    }

    Value Eval(const Node* node)
    {
        Step();
        switch (node->kind)
        {
        case Node::Num:
            return Number(node->value);
        case Node::Str:
            return Unknown(Reason(TextOf(node)));
        // A name is tried as a variable, a function, an enum constant and then a constant from the
        // symbol table, so a local hides the others. What nothing knows is an unknown value.
        case Node::Ident:
        {
            if (const Variable* variable = FindVariable(node->op))
                return Load(variable->address, variable->type, node);
            const std::string name(node->op);
            if (const auto function = m_program.functions.find(node->op);
                function != m_program.functions.end())
            {
                // The position in the sorted map is the address, which Call turns back into the
                // function.
                Value value = Number(FUNCTIONS + std::distance(m_program.functions.begin(), function));
                value.type.isFunction = true;
                return value;
            }
            if (const auto constant = m_program.enums.find(name); constant != m_program.enums.end())
                return Number(constant->second);
            const SymbolValue symbol = m_symbols.Lookup(name);
            if (symbol.kind == SymbolValue::Constant)
                return Number(symbol.value);
            Value unknown = Unknown(Reason(name));
            bool upper = true;
            for (const char c : name)
                upper = upper && !std::islower(static_cast<unsigned char>(c));
            // Names without lower-case letters are by custom constants. One that nothing defines
            // is marked, so that a register write built on it can ask for its value.
            unknown.asks = upper && m_symbols.Lookup(name).kind == SymbolValue::Missing &&
                           !m_program.functions.count(node->op);
            unknown.askName = name;
            return unknown;
        }
        case Node::Unary:
        {
            if (node->op == "*")
                return LoadPlace(node);
            if (node->op == "&")
            {
                const Node* inner = node->kids[0];
                if (inner->kind == Node::Ident && m_program.functions.count(inner->op))
                    return Eval(inner);
                auto [address, type] = Place(inner);
                // The address of an array is treated as a pointer to its first element: for u16
                // t[8], both t and &t step by 2.
                if (type.IsArray())
                    type = type.Element();
                ++type.pointers;
                address.type = type;
                return address;
            }
            Value a = Eval(node->kids[0]);
            if (node->op == "+")
                return a;
            // Inverting changes no bit's being known, so the mask stays. Only the id has to differ
            // from that of the operand.
            if (node->op == "~")
            {
                a.v = ~a.v;
                if (!a.Known())
                    a.id = Mix(IdOf(a), 0x7E);
                return a;
            }
            if (!a.Known())
            {
                // One bit known to be set is enough for "!" to give 0.
                if (node->op == "!" && (a.v & static_cast<std::int64_t>(a.known)) != 0)
                    return Number(0);
                Value value = Combined(a, a);
                value.id = Mix(IdOf(a), node->op == "!" ? 0x21 : 0x2D);
                return value;
            }
            return Number(node->op == "-" ? -a.v : !a.v);
        }
        case Node::Binary:
        {
            const std::string_view op = node->op;
            if (op == "&&" || op == "||")
            {
                const Value a = Eval(node->kids[0]);
                // The left side alone decides when it is 0 for "&&" or nonzero for "||", and the
                // right side is then not run, as C demands.
                if (a.Known() && ((a.v != 0) == (op == "||")))
                    return Number(op == "||");
                const Value b = Eval(node->kids[1]);
                // With the left side unknown the right one may still settle it: "x && 0" is 0
                // whichever way x goes.
                if (b.Known() && ((b.v != 0) == (op == "||")))
                    return Number(op == "||");
                if (a.Known() && b.Known())
                    return Number(op == "&&" ? (a.v && b.v) : (a.v || b.v));
                return Combined(a, b);
            }
            // A long chain "a + b + c ..." leans left: its operands are reached without recursion.
            std::vector<const Node*> chain;
            const Node* left = node;
            // The chain is gathered from the outside in and worked off in reverse. For a + b + c,
            // "left" ends as a, then b is added, then c. The parser builds such chains in a loop,
            // so no depth limit has kept them short.
            while (left->kind == Node::Binary && left->op != "&&" && left->op != "||")
            {
                chain.push_back(left);
                left = left->kids[0];
            }
            Value a = Eval(left);
            for (auto link = chain.rbegin(); link != chain.rend(); ++link)
            {
                const Value b = Eval((*link)->kids[1]);
                a = Arithmetic((*link)->op, a, b, *link);
            }
            return a;
        }
        case Node::Assign:
        {
            // The place is worked out once and used both for reading and for storing, so "*p++ +=
            // 2" moves p a single time.
            const auto [address, type] = Place(node->kids[0]);
            Value value = Eval(node->kids[1]);
            if (node->op != "=")
            {
                const Value old =
                    address.Known() ? Load(address.v, type, node->kids[0]) : Unknown(address.why);
                // Takes the '=' off the operator: "+=" becomes "+" and "<<=" becomes "<<".
                value = Arithmetic(node->op.substr(0, node->op.size() - 1), old, value, node);
            }
            SetLine(node);
            Store(address, type, value, node->kids[0], node->kids[1]);
            // The value of an assignment is what the target then holds: storing 0x1FF in a u8
            // gives 0xFF to the expression around it.
            return Convert(value, type);
        }
        case Node::Cond:
        {
            const Value condition = Eval(node->kids[0]);
            // Only the side that is chosen runs, so a write in the other one does not happen on
            // this path.
            return Eval(Truth(condition, node->kids[0]) ? node->kids[1] : node->kids[2]);
        }
        case Node::Call:
            return Call(node);
        case Node::Index:
        case Node::Member:
            return LoadPlace(node);
        case Node::Cast:
        {
            const Value value = Eval(node->kids[0]);
            if (node->type.bytes == 0 && !node->type.IsPointerLike())
                return value; // (void)
            return Convert(value, node->type);
        }
        case Node::Comma:
            Eval(node->kids[0]);
            return Eval(node->kids[1]);
        case Node::PreInc:
        case Node::PostInc:
        {
            const auto [address, type] = Place(node->kids[0]);
            const Value old = address.Known() ? Load(address.v, type, node->kids[0]) : Unknown(address.why);
            const Value one = Number(1);
            // Going through Arithmetic makes a pointer step by its element: p++ on a u16 * adds 2.
            const Value now = Arithmetic(node->op == "++" ? "+" : "-", old, one, node);
            SetLine(node);
            Store(address, type, now, node->kids[0], node);
            return node->kind == Node::PreInc ? Convert(now, type) : old;
        }
        case Node::SizeofType:
            return Number(node->type.Size());
        case Node::SizeofExpr:
            return Number(TypeOf(node->kids[0]).Size());
        default:
            break;
        }
        return Unknown(Reason(TextOf(node)));
    }

    void SetLine(const Node* node)
    {
        // Outside functions (a global's initialiser) the line is the expression's own.
        if (m_frames.size() == 1)
            m_frames.back().line = node->line;
    }

    // ---- calls ----

    Value Call(const Node* node)
    {
        const Node* callee = node->kids[0];
        const std::string text = TextOf(node);
        std::vector<Value> arguments;
        // The arguments are run before it is known what is called, so their effects happen even if
        // the call is not followed.
        for (size_t i = 1; i < node->kids.size(); ++i)
            arguments.push_back(Eval(node->kids[i]));
        const Function* function = nullptr;
        // A variable of the same name hides the function, and the call then goes through the
        // pointer it holds.
        if (callee->kind == Node::Ident && !FindVariable(callee->op))
        {
            const auto found = m_program.functions.find(callee->op);
            if (found != m_program.functions.end())
                function = &found->second;
            else
                return Outside(callee->op, node, arguments, text);
        }
        else
        {
            const Value target = Eval(callee);
            // Undoes what Eval does for a function's name: the distance from FUNCTIONS is the
            // position in the map.
            if (target.Known() && target.v >= FUNCTIONS &&
                target.v < FUNCTIONS + static_cast<std::int64_t>(m_program.functions.size()))
            {
                auto it = m_program.functions.begin();
                std::advance(it, target.v - FUNCTIONS);
                function = &it->second;
            }
            else
            {
                Note(node->line, "a call through a pointer (`" + text +
                                     "`) is not followed: the registers it may write are not known here");
                return Unknown(Reason(text));
            }
        }
        const Value result = CallFunction(*function, arguments, node->line);
        // A function that ends without a return leaves a value without a reason; the text of the
        // call serves as one.
        if (!result.Known() && result.why < 0)
            return Unknown(Reason(text));
        return result;
    }

    // Runs a body with its arguments as new local variables. The frame is removed only when the
    // body ends normally; a Stop leaves it for RunPath to read.
    Value CallFunction(const Function& function, const std::vector<Value>& arguments, int)
    {
        if (m_frames.size() > static_cast<size_t>(C_CALL_DEPTH_LIMIT))
            throw Stop{Stop::Depth};
        // The line starts at 0 so that CurrentLine falls back to the caller until a statement has
        // run. The one scope holds the parameters, outside the scope of the body's block.
        m_frames.push_back({&function, 0, {{}}});
        for (size_t i = 0; i < function.parameters.size(); ++i)
        {
            const auto& [name, type] = function.parameters[i];
            const std::int64_t address = Allocate(type.Size());
            Value argument = i < arguments.size() ? arguments[i] : Unknown(Reason(std::string(name)));
            // An argument is cut to the type of its parameter, as C does: 0x1FF given to a u8
            // arrives as 0xFF.
            StoreBytes(address, Convert(argument, type), static_cast<int>(type.Size()));
            m_frames.back().scopes.back().emplace_back(name, Variable{address, type});
        }
        m_return = Number(0);
        // Until a return is met, the result of a void function is a known 0 and that of any other
        // is unknown.
        m_return.known = function.result.bytes == 0 && function.result.pointers == 0 ? ALL : 0;
        Exec(function.body);
        m_frames.pop_back();
        Value result = m_return;
        if (function.result.bytes != 0 || function.result.pointers != 0)
            result = Convert(result, CType{function.result.bytes, function.result.isSigned,
                                           function.result.pointers, 0, 0, false});
        return result;
    }

    // A function this file does not define: what it does is not known here, except for the few whose
    // work every Mega Drive programmer knows by name.
    Value Outside(std::string_view name, const Node* node, const std::vector<Value>& arguments,
                  const std::string& text)
    {
        // Builds the word that sets the register and hands it to ControlPort: register 7 with 0x20
        // gives 0x8720.
        if (name == "VDP_setReg" && arguments.size() == 2)
        {
            const Value& reg = arguments[0];
            const Value& value = arguments[1];
            // A number outside the range would spill into the bits that mark the command, so the
            // run is refused and the argument is pointed out.
            if (reg.Known() && (reg.v < 0 || reg.v > 0x1F))
                Refuse(node->line, TextOf(node->kids[1]), "the register number is not 0 to 31");
            if (value.Known() && (value.v < 0 || value.v > 0xFF))
                Refuse(node->line, TextOf(node->kids[2]), "the value is not a byte");
            // The parts are joined by Arithmetic because it follows single bits: with an unknown
            // value the register number stays known, and only that register becomes unknown.
            Value word = Arithmetic(
                "|",
                Arithmetic("|", Number(0x8000),
                           Arithmetic("<<", Convert(reg, CType{2, false, 0, 0, 0, false}), Number(8), node),
                           node),
                Convert(value, CType{1, false, 0, 0, 0, false}), node);
            SetLine(node);
            ControlPort(Convert(word, CType{2, false, 0, 0, 0, false}), 2, node->kids[2]);
            return Number(0);
        }
        // Gives back what this path last set. A register it has not written, or one with an
        // unknown value, gives an unknown.
        if (name == "VDP_getReg" && arguments.size() == 1 && arguments[0].Known() && arguments[0].v >= 0 &&
            arguments[0].v < VDP_REGISTER_COUNT)
        {
            const RegisterEnd& end = m_path.registers[static_cast<size_t>(arguments[0].v)];
            if (end.state == RegisterEnd::Set)
                return Number(end.value);
            return Unknown(end.state == RegisterEnd::Unknown ? end.why : Reason(text));
        }
        // Followed only if all three arguments are known and the length is at most 0x10000.
        // Otherwise the call falls through to the treatment of an unknown function below.
        if ((name == "memcpy" || name == "memset") && arguments.size() == 3 && arguments[0].Known() &&
            arguments[1].Known() && arguments[2].Known() && arguments[2].v >= 0 && arguments[2].v <= 0x10000)
        {
            for (std::int64_t i = 0; i < arguments[2].v; ++i)
            {
                Step();
                Value byte = Number(arguments[1].v);
                if (name == "memcpy")
                    byte = Load(arguments[1].v + i, CType{1, false, 0, 0, 0, false}, node);
                StoreBytes(arguments[0].v + i, byte, 1);
            }
            return arguments[0];
        }
        std::string note = "`" + Quoted(text) + "` is not defined here: not followed";
        // Looks at what follows the four characters of the prefix. Names that begin there with
        // get, is or wait are taken not to write registers, which changes only the wording of the
        // note.
        const std::string_view rest = name.substr(std::min<size_t>(4, name.size()));
        if ((name.substr(0, 4) == "VDP_" || name.substr(0, 4) == "vdp_") && rest.substr(0, 3) != "get" &&
            rest.substr(0, 2) != "is" && rest.substr(0, 4) != "wait")
            note += "; the registers it may write are not known here";
        Note(node->line, note);
        const int why = Reason(text);
        const std::uint64_t id = HashText(text);
        // What it is given the address of may change in it.
        for (const Value& argument : arguments)
        {
            // Only an address among the interpreter's own variables can be matched with an object.
            // Other values are passed over.
            if (!argument.Known() || argument.v < VARIABLES || argument.v >= FUNCTIONS)
                continue;
            const auto& objects = argument.v < m_imageEnd ? m_objects : m_localObjects;
            // Finds the last object that starts at or before the address. The test below then
            // drops an address in the gap after it, so a pointer into the middle of an array still
            // makes the whole array unknown.
            auto object = objects.upper_bound(argument.v);
            if (object == objects.begin())
                continue;
            --object;
            if (argument.v >= object->first + object->second)
                continue;
            // The id comes from the call's text and the object, so the same call leaves the same
            // unknown contents.
            Value unknown = Unknown(why, Mix(id, static_cast<std::uint64_t>(object->first)));
            for (std::int64_t i = 0; i < object->second; ++i)
                StoreBytes(object->first + i, unknown, 1);
        }
        return Unknown(why, id);
    }

    // ---- declarations ----

    void Declare(const Node* node, bool global)
    {
        if (node->kind == Node::DeclGroup)
        {
            for (const Node* declaration : node->kids)
                Declare(declaration, global);
            return;
        }
        CType type = node->type;
        const Node* init = node->kids.empty() ? nullptr : node->kids[0];
        // "[]" takes its size from the number of elements in the list, whichever form the list
        // has. Without a list it counts as one element.
        if (type.count < 0)
            type.count =
                init && init->kind == Node::InitList
                    ? static_cast<std::int64_t>(init->value == 1 ? init->numbers.size() : init->kids.size())
                    : 1;
        const std::int64_t size = type.Size();
        // 0x100000 is 1 MB. The variable's bytes may be filled one at a time, so the limit also
        // bounds the work.
        if (size > 0x100000)
            Refuse(node->line, std::string(node->op), "a variable too large to follow");
        const std::int64_t address = Allocate(size);
        if (global)
            m_globals[node->op] = {address, type};
        else
            m_frames.back().scopes.back().emplace_back(node->op, Variable{address, type});
        if (global && m_library && !type.isConst)
        {
            // A function of a library runs after what else the program did: a variable it may have
            // changed holds what is not known here.
            for (std::int64_t i = 0; i < size; ++i)
            {
                // Each byte gets an id of its own, so that two unknown bytes of one variable may
                // differ.
                Value unknown = Unknown(Reason(std::string(node->op)),
                                        Mix(HashText(node->op), static_cast<std::uint64_t>(i)));
                StoreBytes(address + i, unknown, 1);
            }
            return;
        }
        // Zero is laid down before the initialiser runs and is overwritten by it. Locals with an
        // initialiser are zeroed as a range instead, and a local without one is left alone, so
        // reading it gives an unknown value.
        if (m_initialising)
            for (std::int64_t i = 0; i < size; ++i)
                SetImage(address + i, Cell{0, true, -1, 0, 0}); // static storage starts as zero
        else if (global || init)
            m_zero.emplace_back(address, address + size); // a list's rest is zero too
        // The variable is already entered under its name, so its own initialiser may use its
        // address.
        if (init)
            Initialise(address, type, init);
    }

    void Initialise(std::int64_t address, const CType& type, const Node* init)
    {
        if (init->kind != Node::InitList)
        {
            const Value value = Eval(init);
            if (type.IsArray() && init->kind == Node::Str)
                return;
            StoreBytes(address, Convert(value, type), static_cast<int>(type.Size()));
            return;
        }
        // A single variable may have its value in braces, as in "int x = {5};", and the first
        // element is then used.
        if (!type.IsArray())
        {
            if (init->value == 1 && !init->numbers.empty())
                StoreBytes(address, Convert(Number(init->numbers[0]), type), static_cast<int>(type.Size()));
            else if (!init->kids.empty() && type.bytes != 0)
                Initialise(address, type, init->kids[0]);
            return;
        }
        const CType element = type.Element();
        const std::int64_t step = element.Size();
        if (init->value == 1)
        {
            // Elements beyond the array's size are dropped, so a list that is too long cannot
            // write into the next variable.
            for (size_t i = 0; i < init->numbers.size() && static_cast<std::int64_t>(i) < type.count; ++i)
            {
                Step();
                StoreBytes(address + static_cast<std::int64_t>(i) * step,
                           Convert(Number(init->numbers[i]), element), static_cast<int>(step));
            }
            return;
        }
        // Each element may be a list again: in u8 m[2][2] = {{1, 2}, {3, 4}} the second list goes
        // to address + 2.
        for (size_t i = 0; i < init->kids.size() && static_cast<std::int64_t>(i) < type.count; ++i)
            Initialise(address + static_cast<std::int64_t>(i) * step, element, init->kids[i]);
    }

    // ---- statements ----

    // Whether code may write a register: it stores through a pointer, calls, or holds inline asm.
    static bool MayWrite(const Node* top)
    {
        // A list of nodes still to visit takes the place of recursion, so a long or deep body
        // cannot use up the stack.
        std::vector<const Node*> pending = {top};
        while (!pending.empty())
        {
            const Node* node = pending.back();
            pending.pop_back();
            // The parts left out of a "for" are nulls among the kids.
            if (!node)
                continue;
            // Changing a plain variable cannot reach a port. Changing anything reached through a
            // pointer, an index or a member might.
            if (node->kind == Node::Call || node->kind == Node::Asm ||
                ((node->kind == Node::Assign || node->kind == Node::PreInc || node->kind == Node::PostInc) &&
                 node->kids[0]->kind != Node::Ident))
                return true;
            pending.insert(pending.end(), node->kids.begin(), node->kids.end());
        }
        return false;
    }

    static bool EffectFree(const Node* top)
    {
        std::vector<const Node*> pending = {top};
        while (!pending.empty())
        {
            const Node* node = pending.back();
            pending.pop_back();
            if (!node)
                continue;
            // Stops at the first node that does something, so most bodies are given up early.
            if (!EffectFreeNode(node))
                return false;
            pending.insert(pending.end(), node->kids.begin(), node->kids.end());
        }
        return true;
    }

    // Break, return and goto change no memory, but they leave the loop in their own way, so a body
    // with one of them is no plain wait. A declaration and a call count as effects as well.
    static bool EffectFreeNode(const Node* node)
    {
        switch (node->kind)
        {
        case Node::Assign:
        case Node::PreInc:
        case Node::PostInc:
        case Node::Call:
        case Node::Asm:
        case Node::Decl:
        case Node::DeclGroup:
        case Node::Return:
        case Node::Goto:
        case Node::Break:
        case Node::Label:
            return false;
        default:
            return true;
        }
    }

    // One pass of a loop's condition: false ends the loop. A condition not known here, around a body
    // that changes nothing, is a wait for the hardware: the loop ends when it does, with nothing changed.
    bool LoopGoesOn(const Node* condition, const Node* body)
    {
        // "for (;;)" has no condition and goes on until something else ends it.
        if (!condition)
            return true;
        const Value value = Eval(condition);
        // An example is "while (*status & 2);". Trying it both ways would only add paths that end
        // alike. A condition with a bit known to be 1 is certainly true and is left to Truth.
        if (!value.Known() && (value.v & static_cast<std::int64_t>(value.known)) == 0 && EffectFree(body) &&
            EffectFree(condition))
            return false;
        return Truth(value, condition);
    }

    Flow Loop(const Node* condition, const Node* body, const Node* advance, bool testFirst)
    {
        // Only the outermost loop marks its start. If an inner one is given up, the registers
        // written since the outer one began are made unknown, as the outer loop would have run on
        // too.
        if (m_loopDepth++ == 0)
            m_loopStart = m_path.writeLog.size();
        struct Leave
        {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_loopDepth};
        bool first = true;
        int unknownTurns = 0;
        for (;;)
        {
            // The count of changes before the condition and the body is compared after them; it is
            // how a pass without effect is noticed.
            const std::uint64_t before = m_changes;
            const size_t decisions = m_decision;
            // A do loop skips the test on its first pass and runs the body at least once.
            if ((testFirst || !first) && !LoopGoesOn(condition, body))
                return Flow::Normal;
            // Counts the passes whose condition had to be guessed. Each guess splits the path, so
            // only a few are followed. The condition cannot be null here, as without one no choice
            // is made between the two lines.
            if (m_decision != decisions && ++unknownTurns > C_UNKNOWN_LOOP_TURNS)
                throw Stop{Stop::Turns, condition->line, Reason(TextOf(condition))};
            first = false;
            const Flow flow = Exec(body);
            if (flow == Flow::Break)
                return Flow::Normal;
            // A Continue needs no case of its own: it has ended the body, and the advance runs
            // next, as it should.
            if (flow == Flow::Return)
                return flow;
            if (advance)
                Eval(advance);
            if (m_changes == before)
            {
                // Nothing changed: each pass from here is this one again.
                const Value again = condition ? Eval(condition) : Number(1);
                // The condition holds for certain and nothing changes, so the loop never ends,
                // like the main loop of a program that has finished its setup. The path stops here
                // with its registers as they are.
                if (again.Known() && again.v != 0)
                    throw Stop{Stop::Settled};
                if (!again.Known() && (again.v & static_cast<std::int64_t>(again.known)) != 0)
                    throw Stop{Stop::Settled};
                return Flow::Normal;
            }
        }
    }

    Flow Exec(const Node* node)
    {
        Step();
        // This reference is good only until something is called or pushed, since m_frames is a
        // vector and may move its frames. It is used before such calls, and m_frames.back() after
        // them.
        Frame& frame = m_frames.back();
        switch (node->kind)
        {
        case Node::Block:
        {
            // Names declared in the block go into this scope and vanish with it. Their memory does
            // not, so a pointer to one still finds its bytes.
            frame.scopes.emplace_back();
            Flow flow = Flow::Normal;
            for (const Node* kid : node->kids)
            {
                flow = Exec(kid);
                if (flow != Flow::Normal)
                    break;
            }
            m_frames.back().scopes.pop_back();
            return flow;
        }
        case Node::ExprStmt:
            frame.line = node->line;
            Eval(node->kids[0]);
            return Flow::Normal;
        case Node::DeclGroup:
        case Node::Decl:
            frame.line = node->line;
            Declare(node, false);
            return Flow::Normal;
        case Node::If:
        {
            frame.line = node->line;
            const Value condition = Eval(node->kids[0]);
            if (Truth(condition, node->kids[0]))
                return Exec(node->kids[1]);
            return node->kids.size() > 2 ? Exec(node->kids[2]) : Flow::Normal;
        }
        case Node::While:
            frame.line = node->line;
            return Loop(node->kids[0], node->kids[1], nullptr, true);
        case Node::Do:
            frame.line = node->line;
            return Loop(node->kids[1], node->kids[0], nullptr, false);
        case Node::For:
        {
            frame.line = node->line;
            // The variable of "for (int i = 0; ...)" lives in a scope around the whole loop, so it
            // lasts from pass to pass and is gone afterwards.
            m_frames.back().scopes.emplace_back();
            if (node->kids[0])
            {
                if (node->kids[0]->kind == Node::DeclGroup)
                    Declare(node->kids[0], false);
                else
                    Eval(node->kids[0]);
            }
            // The body is the last kid but the third argument's place belongs to the advance,
            // hence the order 1, 3, 2.
            const Flow flow = Loop(node->kids[1], node->kids[3], node->kids[2], true);
            m_frames.back().scopes.pop_back();
            return flow;
        }
        case Node::Switch:
            return Switch(node);
        case Node::Return:
            frame.line = node->line;
            // The value travels in m_return, since Exec itself returns only how the statement
            // ended.
            m_return = node->kids.empty() ? Number(0) : Eval(node->kids[0]);
            return Flow::Return;
        case Node::Break:
            return Flow::Break;
        case Node::Continue:
            return Flow::Continue;
        case Node::Goto:
            Note(node->line, "a goto is not followed: the registers written after it are not known here");
            throw Stop{Stop::Cut};
        case Node::Asm:
            Note(node->line, "inline asm is not followed: the registers it may write are not known here");
            return Flow::Normal;
        // Cases, defaults, labels and empty statements do nothing when they are met. This lets a
        // switch run straight on through the labels of later cases.
        default:
            return Flow::Normal;
        }
    }

    Flow Switch(const Node* node)
    {
        m_frames.back().line = node->line;
        const Value value = Eval(node->kids[0]);
        const Node* body = node->kids[1];
        if (body->kind != Node::Block)
            return Flow::Normal;
        std::vector<size_t> labels; // the cases, then the default
        // Without a default the start is the end of the block, so nothing runs when no case fits.
        size_t fallback = body->kids.size();
        int match = -1;
        for (size_t i = 0; i < body->kids.size(); ++i)
        {
            const Node* kid = body->kids[i];
            if (kid->kind == Node::Default)
                fallback = i;
            else if (kid->kind == Node::Case)
            {
                labels.push_back(i);
                if (value.Known())
                {
                    const Value label = Eval(kid->kids[0]);
                    // The first label with the value wins.
                    if (match < 0 && label.Known() && label.v == value.v)
                        match = static_cast<int>(i);
                }
            }
        }
        size_t start = fallback;
        if (value.Known())
            start = match >= 0 ? static_cast<size_t>(match) : fallback;
        else
        {
            // An unknown value may go to any case or to none: three cases give four ways, and the
            // last one is the default or, without it, the end of the block.
            const int choice = Decide(static_cast<int>(labels.size()) + 1, node->kids[0]);
            start =
                static_cast<size_t>(choice) < labels.size() ? labels[static_cast<size_t>(choice)] : fallback;
        }
        m_frames.back().scopes.emplace_back();
        Flow flow = Flow::Normal;
        // Runs from the label to the end of the block, or until a break, a continue or a return.
        for (size_t i = start; i < body->kids.size(); ++i)
        {
            flow = Exec(body->kids[i]);
            if (flow != Flow::Normal)
                break;
        }
        m_frames.back().scopes.pop_back();
        // The switch takes a break for itself. A continue or a return is handed on to the loop or
        // the function around it.
        return flow == Flow::Break ? Flow::Normal : flow;
    }

    // The nodes and names used throughout belong to the Parser, which must live longer than the
    // Machine.
    const Parser& m_program;
    const SymbolTable& m_symbols;
    const SourceOptions& m_options;
    std::vector<SourceNote>& m_notes;
    std::set<std::pair<int, std::string>> m_noted;
    // The texts of the reasons. Values, cells and register ends refer to them by index, so an
    // entry must never be removed or moved.
    std::vector<std::string> m_reasons;
    std::unordered_map<std::string, int> m_reasonIndex;
    // The "::" is needed because the method RegisterWrite hides the type of that name inside the
    // class.
    std::vector<::RegisterWrite> m_writes;
    std::set<std::pair<int, int>> m_written;
    // Steps over all entries and paths, never set back; m_pathSteps is the count for a single
    // path.
    long m_steps = 0;
    long m_pathSteps = 0;
    bool m_secondHalf = false; // the VDP waits for an address command's second half
    bool m_library = false;    // no main: the functions run after what else the program did

    PathResult m_path;
    // The place in the script of the next choice, and so also the number of choices made so far on
    // this path.
    size_t m_decision = 0;
    std::unordered_map<std::uint64_t, bool> m_memo; // the way each unknown value went on this path
    // Source of new ids. It is not reset between paths and only has to give a different number
    // each time.
    std::uint64_t m_fresh = 0;
    // Only the bytes this path has stored, RAM and variables alike. It lies over the image, so a
    // new path gets the starting state back by clearing it.
    std::unordered_map<std::int64_t, Cell> m_memory;
    // Address ranges of initialised locals, first and one past the last, where a byte nothing was
    // stored to reads as zero.
    std::vector<std::pair<std::int64_t, std::int64_t>> m_zero;
    std::map<std::int64_t, std::int64_t> m_objects; // each variable's address and size
    std::map<std::string_view, Variable> m_globals;
    std::vector<Frame> m_frames;
    // The next free address. Each path sets it back to the end of the image.
    std::int64_t m_next = VARIABLES;
    // The file's variables as the program starts: each byte's value and state, the unknown ones' cells.
    std::vector<std::uint8_t> m_imageBytes;
    std::vector<std::uint8_t> m_imageState;
    std::unordered_map<std::int64_t, Cell> m_imageUnknown;
    std::int64_t m_imageEnd = 0;
    // While set, stores to variables go into the image and new objects into m_objects, not into
    // the state of a path.
    bool m_initialising = false;
    std::map<std::int64_t, std::int64_t> m_localObjects;
    // Only compared with an earlier reading of itself, so its size means nothing.
    std::uint64_t m_changes = 0;
    int m_loopDepth = 0;
    size_t m_loopStart = 0;
    Value m_return;
};
} // namespace

CProgramResult RunCProgram(const CodeLines& code, const CPreprocessor& preprocessor,
                           const SymbolTable& symbols, const SourceOptions& options,
                           std::vector<SourceNote>& notes)
{
    CProgramResult result;
    // Made outside the try block because the Machine below still needs its nodes and texts after
    // the parsing.
    auto program = std::make_unique<Parser>(code, preprocessor, symbols);
    try
    {
        program->Run();
    }
    catch (const ParseError& error)
    {
        // Statements outside functions are no C a compiler takes, but they are what a block copied
        // out of a file looks like: read by their shapes without a word. Code with a function body
        // that cannot be run is said so.
        bool body = false;
        for (size_t i = 0; i < code.size() && !body; ++i)
        {
            const std::string& text = code[i].second;
            // Looks for a ')' followed by a '{', with only white space between them on the line or
            // with the '{' first on the next line. This finds both "void f() {" and a brace on a
            // line of its own.
            for (size_t close = text.find(')'); close != std::string::npos && !body;
                 close = text.find(')', close + 1))
            {
                size_t next = close + 1;
                while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
                    ++next;
                body = next < text.size()
                           ? text[next] == '{'
                           : i + 1 < code.size() && !code[i + 1].second.empty() &&
                                 code[i + 1].second.find_first_not_of(" \t") != std::string::npos &&
                                 code[i + 1].second[code[i + 1].second.find_first_not_of(" \t")] == '{';
            }
        }
        // Only then is the reason filled in. For loose statements the result comes back empty, and
        // no reason is given for it.
        if (body)
        {
            result.why = error.message;
            result.whyLine = error.line;
        }
        return result;
    }
    if (!program->sawFunction)
        return result;
    // Set before the run, so it stays true when the run is refused; "failed" then tells the two
    // apart.
    result.ran = true;
    try
    {
        // Notes go straight into the caller's list, so those made before a refusal are kept.
        Machine(*program, symbols, options, notes).Run(result);
    }
    catch (const Refusal& refusal)
    {
        result.failed = true;
        result.error = refusal.error;
    }
    return result;
}
