#include "cli/CommandOptions.h"

#include "readers/source/Expression.h"
#include "readers/TokenText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <optional>

namespace
{
// A line number as people write one: decimal digits only, no sign, prefix or suffix ("1u", "0x10" and
// "1e3" are not line numbers), without leading zeros, up to a limit no source comes near.
std::optional<int> ParseLineNumber(const std::string& text)
{
    constexpr int LIMIT = 100'000'000;
    if (text.empty() || text.size() > 9 || text[0] == '0')
        return std::nullopt;
    int number = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number > LIMIT)
        return std::nullopt;
    return number;
}

// "FROM-TO", two line numbers from 1 with FROM <= TO.
bool ParseLines(const std::string& text, SourceOptions& source)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos)
        return false;
    const std::optional<int> from = ParseLineNumber(text.substr(0, dash));
    const std::optional<int> to = ParseLineNumber(text.substr(dash + 1));
    if (!from || !to || *from > *to)
        return false;
    source.firstLine = *from;
    source.lastLine = *to;
    return true;
}

// "NAME=VALUE" with VALUE in the assembler's number rules ($10, 0x10, %10000, 10h, 16), or "-NAME"
// for a negative one; "NAME" alone is NAME=1, as C compilers take -D NAME (for a source that only asks
// whether NAME is defined). Fills `name` with the name even when the value is bad.
bool ParseDefine(const std::string& text, std::string& name, std::int64_t& value)
{
    const size_t equals = text.find('=');
    name = text.substr(0, equals);
    if (name.empty())
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '@')
            return false;
    if (std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    if (equals == std::string::npos)
    {
        value = 1;
        return true;
    }
    std::string digits = text.substr(equals + 1);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    const std::optional<std::uint32_t> number = ParseNumber(digits, NumberSyntax::Assembler);
    if (!number)
        return false;
    value = negative ? -static_cast<std::int64_t>(*number) : *number;
    return true;
}
} // namespace

namespace
{
// Whether two paths name one file: the same path once links and dots are resolved, or one file under
// two names (its device and inode, for a hard link).
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code code;
    if (std::filesystem::equivalent(a, b, code) && !code)
        return true;
    code.clear();
    const std::filesystem::path first = std::filesystem::weakly_canonical(a, code);
    if (code)
        return false;
    const std::filesystem::path second = std::filesystem::weakly_canonical(b, code);
    return !code && first == second;
}

// Two outputs written to one file would leave only the last; an output written over an input would
// destroy it: both are refused before anything is read or written.
bool CheckOutputFiles(const CommandOptions& options, std::string& error)
{
    struct Named
    {
        std::string option; // "--dump vram", "--render frame", "--source"
        std::string file;
    };
    std::vector<Named> outputs;
    if (!options.dumpKind.empty())
        outputs.push_back({"--dump " + options.dumpKind, options.dumpFile});
    for (const CommandOptions::Render& render : options.renders)
        outputs.push_back({"--render " + render.what, render.file});
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        for (size_t j = 0; j < i; ++j)
            if (SameFile(outputs[i].file, outputs[j].file))
            {
                error = outputs[j].option + " and " + outputs[i].option + " write the same file '" +
                        Shown(outputs[i].file) + "': give each output its own";
                return false;
            }
        for (const InputOption& input : options.inputs)
            if ((input.kind == InputOption::Kind::Source || input.kind == InputOption::Kind::State) &&
                input.file != "-" && SameFile(outputs[i].file, input.file))
            {
                error = outputs[i].option + " would write over the input '" + Shown(input.file) +
                        "': give the output another name";
                return false;
            }
    }
    return true;
}
} // namespace

bool ParseCommandOptions(const std::vector<std::string>& args, CommandOptions& options, std::string& error)
{
    using Kind = InputOption::Kind;
    bool optionsEnded = false;
    // -D before the first --source is for every source; after one, for that one.
    std::map<std::string, std::int64_t> sharedDefines;
    bool anySource = false;
    std::set<std::string> ownDefines; // the names -D gave for the latest --source alone
    bool standardInput = false;
    auto addInput = [&](Kind kind) -> InputOption&
    {
        options.inputs.push_back({});
        options.inputs.back().kind = kind;
        return options.inputs.back();
    };
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Options are words that start with "--", and -h and -D; a lone "-" (standard input) and
        // negative numbers are operands, so that a bad value is reported as a value.
        const bool isOption =
            !optionsEnded && (arg.rfind("--", 0) == 0 || arg == "-h" || arg.rfind("-D", 0) == 0);
        if (!isOption)
        {
            // Operands belong to the --table, --writes or --encode before them; with no input, they
            // are REGISTER VALUE.
            if (options.inputs.empty())
            {
                options.operands.push_back(arg);
                continue;
            }
            InputOption& last = options.inputs.back();
            if (last.kind == Kind::Source || last.kind == Kind::State)
            {
                error = "unexpected '" + Shown(arg) +
                        "': " + (last.kind == Kind::Source ? "--source" : "--state") + " reads FILE only";
                return false;
            }
            if (arg == "-")
            {
                if (standardInput)
                {
                    error = "standard input can be read by one input only";
                    return false;
                }
                standardInput = true;
            }
            last.operands.push_back(arg);
            continue;
        }
        // The options that take the next argument as their value.
        auto value = [&](std::string& into)
        {
            if (i + 1 >= args.size())
            {
                error = "missing value after " + arg + "; see --help";
                return false;
            }
            into = args[++i];
            if (into.empty())
            {
                error = "empty value after " + arg + "; see --help";
                return false;
            }
            return true;
        };
        if (arg == "--")
            optionsEnded = true;
        else if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--version")
            options.version = true;
        else if (arg == "--layout")
            options.layout = true;
        else if (arg == "--check")
            options.check = true;
        else if (arg == "--json")
            options.json = true;
        else if (arg == "--sprites")
            options.sprites = true;
        else if (arg == "--palette")
            options.palette = true;
        else if (arg == "--scroll")
            options.scroll = true;
        else if (arg == "--dump")
        {
            if (!options.dumpKind.empty())
            {
                error = "--dump given twice: give one memory and FILE";
                return false;
            }
            if (!value(options.dumpKind) || !value(options.dumpFile))
                return false;
            if (options.dumpKind != "vram" && options.dumpKind != "cram" && options.dumpKind != "vsram")
            {
                error = "--dump '" + Shown(options.dumpKind) + "': expected vram, cram or vsram, then FILE";
                return false;
            }
        }
        else if (arg == "--render")
        {
            CommandOptions::Render render;
            if (!value(render.what) || !value(render.file))
                return false;
            static const char* const pictures[] = {"frame",   "plane_a", "plane_b", "window",
                                                   "sprites", "tiles",   "layout"};
            if (std::find(std::begin(pictures), std::end(pictures), render.what) == std::end(pictures))
            {
                error = "--render '" + Shown(render.what) +
                        "': expected frame, plane_a, plane_b, window, sprites, tiles or layout, then FILE";
                return false;
            }
            options.renders.push_back(std::move(render));
        }
        else if (arg == "--palette-line")
        {
            std::string line;
            if (!value(line))
                return false;
            if (line.size() != 1 || line[0] < '0' || line[0] > '3' || options.paletteLineGiven)
            {
                error = options.paletteLineGiven
                            ? "--palette-line is given twice"
                            : "--palette-line '" + Shown(line) + "': expected 0, 1, 2 or 3";
                return false;
            }
            options.paletteLine = line[0] - '0';
            options.paletteLineGiven = true;
        }
        else if (arg == "--reset")
            options.reset = true;
        else if (arg == "--diff")
        {
            if (!options.diff.empty())
            {
                error = "--diff given twice: give one pair of states";
                return false;
            }
            std::string first;
            std::string second;
            if (!value(first) || !value(second))
                return false;
            if (first == "-" && second == "-")
            {
                error = "standard input can be read by one input only";
                return false;
            }
            if ((first == "-" || second == "-") && standardInput)
            {
                error = "standard input can be read by one input only";
                return false;
            }
            standardInput = standardInput || first == "-" || second == "-";
            options.diff = {first, second};
        }
        else if (arg == "--table" || arg == "--writes" || arg == "--encode")
            addInput(arg == "--table" ? Kind::Table : arg == "--writes" ? Kind::Writes : Kind::Encode);
        else if (arg == "--source" || arg == "--state")
        {
            std::string file;
            if (!value(file))
                return false;
            if (file == "-")
            {
                if (standardInput)
                {
                    error = "standard input can be read by one input only";
                    return false;
                }
                standardInput = true;
            }
            InputOption& input = addInput(arg == "--source" ? Kind::Source : Kind::State);
            input.file = file;
            if (input.kind == Kind::Source)
            {
                anySource = true;
                input.source.defines = sharedDefines;
                ownDefines.clear();
            }
        }
        else if (arg == "--emit")
        {
            // One output format: a second --emit is a mistake, not a choice of the last.
            if (!options.emit.empty())
            {
                error = "--emit given twice: give one format";
                return false;
            }
            if (!value(options.emit))
                return false;
        }
        else if (arg == "--lines")
        {
            if (options.inputs.empty() || options.inputs.back().kind != Kind::Source)
            {
                error = "--lines goes with the --source before it";
                return false;
            }
            InputOption& source = options.inputs.back();
            if (source.linesGiven)
            {
                error = "--lines given twice for one --source: give one range FROM-TO";
                return false;
            }
            std::string lines;
            if (!value(lines))
                return false;
            if (!ParseLines(lines, source.source))
            {
                error = "--lines '" + Shown(lines) +
                        "': expected FROM-TO, two line numbers from 1, FROM not after TO";
                return false;
            }
            source.linesGiven = true;
        }
        else if (arg.rfind("-D", 0) == 0)
        {
            std::string define = arg.substr(2);
            if (define.empty() && !value(define))
                return false;
            std::string name;
            std::int64_t number = 0;
            if (!ParseDefine(define, name, number))
            {
                error =
                    "-D '" + Shown(define) +
                    "': expected NAME=VALUE, VALUE a number ($10, 0x10, %10000, 10h or 16), or NAME alone "
                    "for NAME=1";
                return false;
            }
            const bool forOne = anySource && options.inputs.back().kind == Kind::Source;
            if (anySource && !forOne)
            {
                error = "-D " + Shown(name) +
                        " goes with a --source: give it before the first --source (for all) "
                        "or after the --source it is for";
                return false;
            }
            // Two values for one name: which one the user meant cannot be told. A -D for one source
            // may stand over a -D for all.
            if (forOne ? !ownDefines.insert(name).second : sharedDefines.count(name) != 0)
            {
                error = "-D " + Shown(name) + " given twice";
                return false;
            }
            (forOne ? options.inputs.back().source.defines : sharedDefines)[name] = number;
        }
        else
        {
            error = "unrecognized option '" + Shown(arg) + "'; see --help";
            return false;
        }
    }
    if (!anySource && !sharedDefines.empty())
    {
        error = "--lines and -D go with --source";
        return false;
    }
    bool anyState = false;
    for (const InputOption& input : options.inputs)
        anyState = anyState || input.kind == Kind::State;
    if (!options.diff.empty())
    {
        // Two states compared: the output is the comparison, and the one picture of it.
        const bool others = !options.inputs.empty() || options.reset || options.layout || options.check ||
                            options.sprites || options.palette || options.scroll ||
                            !options.dumpKind.empty() || !options.emit.empty() || !options.operands.empty();
        if (others)
        {
            error = "--diff A B compares two states: give it with --json, --render tiles FILE and "
                    "--palette-line only";
            return false;
        }
        for (const CommandOptions::Render& render : options.renders)
            if (render.what != "tiles")
            {
                error = "--render " + render.what +
                        " does not go with --diff: --render tiles FILE draws B's "
                        "tiles with those that changed outlined";
                return false;
            }
    }
    else if (options.WantsMemory() && !anyState)
    {
        error =
            "--sprites, --palette, --scroll, --dump and --render read the VDP's memory, which only --state "
            "gives";
        return false;
    }
    bool tiles = false;
    for (const CommandOptions::Render& render : options.renders)
        tiles = tiles || render.what == "tiles";
    if (options.paletteLineGiven && !tiles)
    {
        error = "--palette-line goes with --render tiles";
        return false;
    }
    return CheckOutputFiles(options, error);
}
