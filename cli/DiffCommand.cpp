// --diff: both states read as --state reads one, compared by the register model, and written as text
// or JSON; --render tiles draws B's tiles with those that changed outlined.
#include "cli/DiffCommand.h"

#include "cli/DiffReport.h"
#include "cli/MemoryReport.h"
#include "pictures/PlanePicture.h"
#include "pictures/PngFile.h"
#include "cli/RegisterInput.h"
#include "pictures/TileMarks.h"
#include "readers/TokenText.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

namespace
{
constexpr int SAME = 0;
constexpr int DIFFERENT = 1;
constexpr int TROUBLE = 2;

int Trouble(std::ostream& err, const std::string& message)
{
    err << "vdpdecode: " << message << '\n';
    return TROUBLE;
}

struct ReadSide
{
    StateRegisters state;
    VDPSetup setup;
};

// One state as --state FILE reads it.
std::optional<ReadSide> ReadSideState(const std::string& file, std::istream& in, std::string& error)
{
    CommandOptions one;
    one.inputs.push_back({});
    one.inputs.back().kind = InputOption::Kind::State;
    one.inputs.back().file = file;
    const std::optional<RegisterInput> input = ReadRegisterInput(one, in, error);
    if (!input)
        return std::nullopt;
    if (!input->state || !input->state->memory)
    {
        error = "'" + Shown(InputFileName(file)) + "': this state holds no video memory";
        return std::nullopt;
    }
    return ReadSide{*input->state, VDPSetup(input->state->registers)};
}
} // namespace

int RunDiffCommand(const CommandOptions& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<ReadSide> a = ReadSideState(options.diff[0], in, error);
    if (!a)
        return Trouble(err, error);
    const std::optional<ReadSide> b = ReadSideState(options.diff[1], in, error);
    if (!b)
        return Trouble(err, error);
    const StateDiff diff = CompareStates(a->setup, *a->state.memory, b->setup, *b->state.memory);

    for (const CommandOptions::Render& render : options.renders)
    {
        if (!b->setup.IsMode5())
            return Trouble(
                err, "--render tiles: B's registers select Mode 4 (R01 bit 2 clear), which is not drawn");
        const bool paletteSelect = (b->setup.Registers()[0x00] & 0x04) != 0;
        RgbaImage sheet = ToRgba(RenderTileSheet(b->setup, *b->state.memory, options.paletteLine),
                                 *b->state.memory, paletteSelect);
        OutlineTiles(sheet, b->setup.Mode().interlace == VDPSetup::Interlace::Double, diff.vramTiles);
        if (!WritePng(sheet, render.file, error))
            return Trouble(err, error);
    }

    const DiffSide sideA{InputFileName(options.diff[0]), a->state.description};
    const DiffSide sideB{InputFileName(options.diff[1]), b->state.description};
    // A write that fails leaves its reason in errno; what ran before may have left another there.
    errno = 0;
    if (options.json)
        out << DiffJson(diff, sideA, sideB).dump(2) << '\n';
    else
        WriteDiff(diff, sideA, sideB, ShowsColour(out), out);
    // A comparison that could not be written is trouble, not a difference.
    if (!out.flush())
    {
        const int code = errno;
        return Trouble(err, std::string("cannot write the output: ") +
                                (code ? std::strerror(code) : "write error"));
    }
    return diff.Empty() ? SAME : DIFFERENT;
}
