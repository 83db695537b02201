// vdpdecode's command line: what to read the registers from and what to show of them.
#pragma once

#include "readers/source/SourceRegisters.h"

#include <string>
#include <vector>

// One input that gives registers; inputs are applied in the order given, each over the set so far.
struct InputOption
{
    enum class Kind
    {
        Table,
        Writes,
        Source,
        State,
        Encode,
    } kind = Kind::Table;
    std::string file;                  // --source FILE or --state FILE ("-" for standard input)
    std::vector<std::string> operands; // the bytes, words or requests of --table, --writes, --encode
    SourceOptions source;              // -D and --lines of a --source
    bool linesGiven = false;           // --lines FROM-TO
};

struct CommandOptions
{
    bool layout = false;
    bool check = false;
    bool json = false;
    bool help = false;
    bool version = false;
    bool reset = false; // --reset: start from the all-zero set emulators give at reset
    std::vector<InputOption> inputs;
    std::string emit;                  // --emit FORMAT
    std::vector<std::string> operands; // REGISTER VALUE, or one command word, without any input

    bool OneRegister() const { return inputs.empty(); }
    // What to show of a state's video memory, and --dump KIND FILE.
    bool sprites = false;
    bool palette = false;
    bool scroll = false;
    std::string dumpKind;
    std::string dumpFile;
    // --render WHAT FILE, as often as given, and the palette line of --render tiles.
    struct Render
    {
        std::string what;
        std::string file;
    };
    std::vector<Render> renders;
    int paletteLine = 0;
    bool paletteLineGiven = false;
    // --diff A B: the two states compared, A the earlier; empty when not given.
    std::vector<std::string> diff;

    // Every picture but the layout's is drawn from the memory.
    bool RendersMemory() const
    {
        for (const Render& render : renders)
            if (render.what != "layout")
                return true;
        return false;
    }
    bool WantsMemory() const { return sprites || palette || scroll || !dumpKind.empty() || RendersMemory(); }
};

// Reads the arguments (without the program's name); on a mistake fills `error` with the message and
// returns false.
bool ParseCommandOptions(const std::vector<std::string>& args, CommandOptions& options, std::string& error);
