#include "cli/CommandOptions.h"

#include "cli/OptionValues.h"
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
        outputs.push_back({std::string("--render ") + PictureName(render.what), render.file});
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

namespace
{
using Kind = InputOption::Kind;
using Picture = CommandOptions::Picture;

// The pictures --render draws, by the names it takes, in the order of the enum.
const char* const PICTURE_NAMES[] = {"frame", "plane_a", "plane_b", "window", "sprites", "tiles", "layout"};

// One reading of the arguments: where it stands and what the options so far decided.
struct ArgumentReader
{
    ArgumentReader(CommandOptions& optionsRead, std::string& errorFound)
        : options(optionsRead), error(errorFound)
    {
    }

    CommandOptions& options;
    std::string& error;
    bool optionsEnded = false;
    // -D before the first --source is for every source; after one, for that one.
    std::map<std::string, std::int64_t> sharedDefines;
    bool anySource = false;
    std::set<std::string> ownDefines; // the names -D gave for the latest --source alone
    bool standardInput = false;

    bool Fail(std::string message)
    {
        error = std::move(message);
        return false;
    }
    // Standard input read by one more input, "-"; it can be read once.
    bool TakeStandardInput()
    {
        if (standardInput)
            return Fail("standard input can be read by one input only");
        standardInput = true;
        return true;
    }
    InputOption& AddInput(Kind kind)
    {
        options.inputs.push_back({});
        options.inputs.back().kind = kind;
        return options.inputs.back();
    }
};

using Values = std::vector<std::string>;

// One option: its name, how many values follow it, and either the flag it sets or its handler; a
// check of `before`, where given, runs before its values are read (a repeated option is reported as
// such, whatever follows it).
struct OptionRow
{
    const char* name;
    size_t values;
    bool CommandOptions::*flag;
    bool (*before)(ArgumentReader& reader, const std::string& arg);
    bool (*handle)(ArgumentReader& reader, const std::string& arg, const Values& values);
};

bool EndOptions(ArgumentReader& reader, const std::string&, const Values&)
{
    reader.optionsEnded = true;
    return true;
}

bool DumpOnce(ArgumentReader& reader, const std::string&)
{
    return reader.options.dumpKind.empty() || reader.Fail("--dump given twice: give one memory and FILE");
}

bool Dump(ArgumentReader& reader, const std::string&, const Values& values)
{
    reader.options.dumpKind = values[0];
    reader.options.dumpFile = values[1];
    if (values[0] != "vram" && values[0] != "cram" && values[0] != "vsram")
        return reader.Fail("--dump '" + Shown(values[0]) + "': expected vram, cram or vsram, then FILE");
    return true;
}

bool Render(ArgumentReader& reader, const std::string&, const Values& values)
{
    const auto found = std::find(std::begin(PICTURE_NAMES), std::end(PICTURE_NAMES), values[0]);
    if (found == std::end(PICTURE_NAMES))
        return reader.Fail(
            "--render '" + Shown(values[0]) +
            "': expected frame, plane_a, plane_b, window, sprites, tiles or layout, then FILE");
    reader.options.renders.push_back(
        {static_cast<Picture>(std::distance(std::begin(PICTURE_NAMES), found)), values[1]});
    return true;
}

bool PaletteLine(ArgumentReader& reader, const std::string&, const Values& values)
{
    const std::string& line = values[0];
    CommandOptions& options = reader.options;
    if (line.size() != 1 || line[0] < '0' || line[0] > '3' || options.paletteLineGiven)
        return reader.Fail(options.paletteLineGiven
                               ? "--palette-line is given twice"
                               : "--palette-line '" + Shown(line) + "': expected 0, 1, 2 or 3");
    options.paletteLine = line[0] - '0';
    options.paletteLineGiven = true;
    return true;
}

bool DiffOnce(ArgumentReader& reader, const std::string&)
{
    return reader.options.diff.empty() || reader.Fail("--diff given twice: give one pair of states");
}

bool Diff(ArgumentReader& reader, const std::string&, const Values& values)
{
    const bool first = values[0] == "-";
    const bool second = values[1] == "-";
    if (first && second)
        return reader.Fail("standard input can be read by one input only");
    if ((first || second) && !reader.TakeStandardInput())
        return false;
    reader.options.diff = values;
    return true;
}

template <Kind KIND> bool OperandInput(ArgumentReader& reader, const std::string&, const Values&)
{
    reader.AddInput(KIND);
    return true;
}

template <Kind KIND> bool FileInput(ArgumentReader& reader, const std::string&, const Values& values)
{
    if (values[0] == "-" && !reader.TakeStandardInput())
        return false;
    InputOption& input = reader.AddInput(KIND);
    input.file = values[0];
    if (KIND == Kind::Source)
    {
        reader.anySource = true;
        input.source.defines = reader.sharedDefines;
        reader.ownDefines.clear();
    }
    return true;
}

// One output format: a second --emit is a mistake, not a choice of the last.
bool EmitOnce(ArgumentReader& reader, const std::string&)
{
    return reader.options.emit.empty() || reader.Fail("--emit given twice: give one format");
}

bool Emit(ArgumentReader& reader, const std::string&, const Values& values)
{
    reader.options.emit = values[0];
    return true;
}

bool LinesFollowSource(ArgumentReader& reader, const std::string&)
{
    const std::vector<InputOption>& inputs = reader.options.inputs;
    if (inputs.empty() || inputs.back().kind != Kind::Source)
        return reader.Fail("--lines goes with the --source before it");
    if (inputs.back().linesGiven)
        return reader.Fail("--lines given twice for one --source: give one range FROM-TO");
    return true;
}

bool Lines(ArgumentReader& reader, const std::string&, const Values& values)
{
    InputOption& source = reader.options.inputs.back();
    if (!ParseLines(values[0], source.source))
        return reader.Fail("--lines '" + Shown(values[0]) +
                           "': expected FROM-TO, two line numbers from 1, FROM not after TO");
    source.linesGiven = true;
    return true;
}

bool Define(ArgumentReader& reader, const std::string&, const Values& values)
{
    const std::string& define = values[0];
    std::string name;
    std::int64_t number = 0;
    if (!ParseDefine(define, name, number))
        return reader.Fail(
            "-D '" + Shown(define) +
            "': expected NAME=VALUE, VALUE a number ($10, 0x10, %10000, 10h or 16), or NAME alone "
            "for NAME=1");
    std::vector<InputOption>& inputs = reader.options.inputs;
    const bool forOne = reader.anySource && inputs.back().kind == Kind::Source;
    if (reader.anySource && !forOne)
        return reader.Fail("-D " + Shown(name) +
                           " goes with a --source: give it before the first --source (for all) "
                           "or after the --source it is for");
    // Two values for one name: which one the user meant cannot be told. A -D for one source may stand
    // over a -D for all.
    if (forOne ? !reader.ownDefines.insert(name).second : reader.sharedDefines.count(name) != 0)
        return reader.Fail("-D " + Shown(name) + " given twice");
    (forOne ? inputs.back().source.defines : reader.sharedDefines)[name] = number;
    return true;
}

// Every option; -D also takes its value in the same word, -DNAME=VALUE.
const OptionRow OPTIONS[] = {
    {"--", 0, nullptr, nullptr, EndOptions},
    {"--help", 0, &CommandOptions::help, nullptr, nullptr},
    {"-h", 0, &CommandOptions::help, nullptr, nullptr},
    {"--version", 0, &CommandOptions::version, nullptr, nullptr},
    {"--layout", 0, &CommandOptions::layout, nullptr, nullptr},
    {"--check", 0, &CommandOptions::check, nullptr, nullptr},
    {"--json", 0, &CommandOptions::json, nullptr, nullptr},
    {"--sprites", 0, &CommandOptions::sprites, nullptr, nullptr},
    {"--palette", 0, &CommandOptions::palette, nullptr, nullptr},
    {"--scroll", 0, &CommandOptions::scroll, nullptr, nullptr},
    {"--reset", 0, &CommandOptions::reset, nullptr, nullptr},
    {"--dump", 2, nullptr, DumpOnce, Dump},
    {"--render", 2, nullptr, nullptr, Render},
    {"--palette-line", 1, nullptr, nullptr, PaletteLine},
    {"--diff", 2, nullptr, DiffOnce, Diff},
    {"--table", 0, nullptr, nullptr, OperandInput<Kind::Table>},
    {"--writes", 0, nullptr, nullptr, OperandInput<Kind::Writes>},
    {"--encode", 0, nullptr, nullptr, OperandInput<Kind::Encode>},
    {"--source", 1, nullptr, nullptr, FileInput<Kind::Source>},
    {"--state", 1, nullptr, nullptr, FileInput<Kind::State>},
    {"--emit", 1, nullptr, EmitOnce, Emit},
    {"--lines", 1, nullptr, LinesFollowSource, Lines},
    {"-D", 1, nullptr, nullptr, Define},
};

// An argument that is not an option: it belongs to the --table, --writes or --encode before it; with
// no input, it is REGISTER or VALUE.
bool Operand(ArgumentReader& reader, const std::string& arg)
{
    CommandOptions& options = reader.options;
    if (options.inputs.empty())
    {
        options.operands.push_back(arg);
        return true;
    }
    InputOption& last = options.inputs.back();
    if (last.kind == Kind::Source || last.kind == Kind::State)
        return reader.Fail("unexpected '" + Shown(arg) +
                           "': " + (last.kind == Kind::Source ? "--source" : "--state") + " reads FILE only");
    if (arg == "-" && !reader.TakeStandardInput())
        return false;
    last.operands.push_back(arg);
    return true;
}
} // namespace

namespace
{
// What the options ask for together: --lines and -D with a source, --diff alone, the memory options
// with a state, --palette-line with the tile sheet.
bool CheckCombination(const CommandOptions& options, bool anySource, bool sharedDefines, std::string& error)
{
    if (!anySource && sharedDefines)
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
            if (render.what != Picture::Tiles)
            {
                error = std::string("--render ") + PictureName(render.what) +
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
        tiles = tiles || render.what == Picture::Tiles;
    if (options.paletteLineGiven && !tiles)
    {
        error = "--palette-line goes with --render tiles";
        return false;
    }
    return true;
}
} // namespace

const char* PictureName(CommandOptions::Picture picture)
{
    return PICTURE_NAMES[static_cast<size_t>(picture)];
}

bool ParseCommandOptions(const std::vector<std::string>& args, CommandOptions& options, std::string& error)
{
    ArgumentReader reader{options, error};
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Options are words that start with "--", and -h and -D; a lone "-" (standard input) and
        // negative numbers are operands, so that a bad value is reported as a value.
        const bool isOption =
            !reader.optionsEnded && (arg.rfind("--", 0) == 0 || arg == "-h" || arg.rfind("-D", 0) == 0);
        if (!isOption)
        {
            if (!Operand(reader, arg))
                return false;
            continue;
        }
        const bool attached = arg.size() > 2 && arg.rfind("-D", 0) == 0;
        const std::string name = attached ? "-D" : arg;
        const auto row = std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                                      [&name](const OptionRow& option) { return name == option.name; });
        if (row == std::end(OPTIONS))
            return reader.Fail("unrecognized option '" + Shown(arg) + "'; see --help");
        if (row->before && !row->before(reader, arg))
            return false;
        Values values;
        if (attached)
            values.push_back(arg.substr(2));
        while (values.size() < row->values)
        {
            if (i + 1 >= args.size())
                return reader.Fail("missing value after " + arg + "; see --help");
            values.push_back(args[++i]);
            if (values.back().empty())
                return reader.Fail("empty value after " + arg + "; see --help");
        }
        if (row->flag)
            options.*(row->flag) = true;
        else if (!row->handle(reader, arg, values))
            return false;
    }
    return CheckCombination(reader.options, reader.anySource, !reader.sharedDefines.empty(), error) &&
           CheckOutputFiles(options, error);
}
