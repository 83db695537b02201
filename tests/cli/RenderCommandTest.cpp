// vdpdecode --render on a real emulator's state of the test ROM: each picture's file and size, and
// pixels checked against what the program itself reports of the same state (CRAM from --palette
// --json, tiles from --dump vram), so that the picture is tied to the memory, not to the renderer.
#include "pictures/PngFile.h"
#include "tests/cli/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Runs vdpdecode as a child process, has it write PNG files and reads them back with ReadPng.
// RenderCommand gives a test its own folder, in which File names paths and which TearDown deletes
// with the pictures. Expected colours come from further runs on the same state: --palette gives
// the colour table and --dump vram the tile bytes, and the test combines the two itself.
// RenderRefused uses the same folder for commands that must fail and leave it empty.
ProgramResult Vdpdecode(const std::vector<std::string>& args)
{
    return RunProgram(VDPDECODE_PATH, args);
}

const std::string STATE = std::string(STATE_FIXTURES) + "/blastem-testrom.gst";

class RenderCommand : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("halvex-render-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string File(const std::string& name) const { return (m_folder / name).string(); }

    static RgbaImage Read(const std::string& file)
    {
        // EXPECT_TRUE records a failed read but lets the test run on, so the size assertions
        // further down come before pixels of the frame and the tile sheet are looked up.
        RgbaImage image;
        std::string error;
        EXPECT_TRUE(ReadPng(file, image, error)) << error;
        return image;
    }

    std::filesystem::path m_folder;
};

std::string Hex(const std::uint8_t* rgba)
{
    // A hash sign, six digits and the closing zero fill the 8 bytes exactly. The alpha byte
    // rgba[3] is left out, and the digits are upper case as in the palette's JSON: 224, 0, 36
    // gives #E00024.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
    return text;
}

TEST_F(RenderCommand, DrawsEachPictureFromTheStatesMemory)
{
    const ProgramResult result =
        Vdpdecode({"--state", STATE, "--render", "frame", File("frame.png"), "--render", "tiles", File("tiles.png"),
                   "--palette-line", "1", "--render", "plane_a", File("a.png"), "--render", "window",
                   File("w.png"), "--render", "sprites", File("s.png"), "--render", "plane_b", File("b.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");

    const nlohmann::json palette =
        nlohmann::json::parse(Vdpdecode({"--state", STATE, "--palette", "--json"}).out)["palette"];
    ASSERT_EQ(Vdpdecode({"--state", STATE, "--dump", "vram", File("vram.bin")}).exitCode, 0);
    std::ifstream stream(File("vram.bin"), std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    const std::string vram = bytes.str();
    ASSERT_EQ(vram.size(), 65536u);
    auto tilePixel = [&](int tile, int x, int y)
    {
        // A tile takes 32 bytes, 4 a row, with two pixels in a byte and the left one in the high
        // half. Tile 1 at x 5, y 2 is byte 32 + 8 + 2 = 42, low half. The cast to unsigned keeps a
        // byte of $80 or more from giving a negative colour.
        const auto byte = static_cast<unsigned char>(vram[static_cast<std::size_t>(tile * 32 + y * 4 + x / 2)]);
        return (x & 1) ? byte & 0x0F : byte >> 4;
    };

    // The frame: 320 x 224 (H40, V28); the backdrop is R07's colour $2A; sprite 0 (1x1, tile 1,
    // palette 0, no flip) stands at 8, 8.
    const RgbaImage frame = Read(File("frame.png"));
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 224);
    EXPECT_EQ(Hex(frame.At(300, 200)), palette[0x2A]["rgb"]);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const int colour = tilePixel(1, x, y);
            // Colour 0 of a sprite is transparent, so the backdrop, entry $2A, is expected there.
            EXPECT_EQ(Hex(frame.At(8 + x, 8 + y)), palette[static_cast<std::size_t>(colour == 0 ? 0x2A : colour)]["rgb"]) << x << "," << y;
        }

    // The tile sheet in palette line 1: tile 1 at 8, 0.
    const RgbaImage tiles = Read(File("tiles.png"));
    // 65536 bytes at 32 a tile make 2048 tiles, drawn 32 to a row in 64 rows: 256 x 512 pixels.
    ASSERT_EQ(tiles.width, 256);
    ASSERT_EQ(tiles.height, 512);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Hex(tiles.At(8 + x, y)), palette[static_cast<std::size_t>(16 + tilePixel(1, x, y))]["rgb"]) << x << "," << y;

    // The planes are 64 x 64 cells (R10 $11), the window's table 64 x 32 in H40.
    EXPECT_EQ(Read(File("a.png")).width, 512);
    EXPECT_EQ(Read(File("a.png")).height, 512);
    EXPECT_EQ(Read(File("b.png")).height, 512);
    EXPECT_EQ(Read(File("w.png")).width, 512);
    EXPECT_EQ(Read(File("w.png")).height, 256);

    // The sprite layer: transparent but where a sprite is.
    const RgbaImage sprites = Read(File("s.png"));
    ASSERT_EQ(sprites.width, 320);
    EXPECT_EQ(sprites.At(300, 200)[3], 0);
    EXPECT_EQ(Hex(sprites.At(8, 8)), Hex(frame.At(8, 8)));
}

struct RefusedRender
{
    const char* name;
    std::vector<std::string> args;
    std::string err;
};

class RenderRefused : public RenderCommand, public testing::WithParamInterface<RefusedRender>
{
};

TEST_P(RenderRefused, ExitsWithOneLineAndWritesNoFile)
{
    std::vector<std::string> args = {"--state", STATE};
    // OUT stands for a path in the test's folder, which is not known yet when the parameters are
    // built.
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "OUT" ? File("out.png") : arg);
    const ProgramResult result = Vdpdecode(args);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vdpdecode: " + GetParam().err + "\n");
    // SetUp has made the folder, so an empty one shows that the refused command left no file
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

// The writes are laid over the state's registers: $8100 puts 0 in R01 and so clears bit 2, and
// $9002 puts 2 in R10. The first field becomes part of the test's name, so it holds letters alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderRefused,
    testing::Values(
        RefusedRender{"UnknownPicture",
                      {"--render", "map", "OUT"},
                      "--render 'map': expected frame, plane_a, plane_b, window, sprites, tiles or layout, then FILE"},
        RefusedRender{"NoFile", {"--render", "frame"}, "missing value after --render; see --help"},
        RefusedRender{"PaletteLineFour",
                      {"--render", "tiles", "OUT", "--palette-line", "4"},
                      "--palette-line '4': expected 0, 1, 2 or 3"},
        RefusedRender{"PaletteLineWithoutTiles",
                      {"--render", "frame", "OUT", "--palette-line", "1"},
                      "--palette-line goes with --render tiles"},
        RefusedRender{"ModeFour",
                      {"--writes", "$8100", "--render", "frame", "OUT"},
                      "--render frame: the registers select Mode 4 (R01 bit 2 clear), which is not drawn"},
        RefusedRender{"InvalidPlaneSize",
                      {"--writes", "$9002", "--render", "plane_a", "OUT"},
                      "--render plane_a: R10 sets the invalid plane size code 2, whose fetches are not known"},
        RefusedRender{"IntoNoFolder",
                      {"--render", "frame", "/no/such/folder/frame.png"},
                      "cannot write '/no/such/folder/frame.png': No such file or directory"}),
    [](const testing::TestParamInfo<RefusedRender>& param) { return std::string(param.param.name); });

TEST_F(RenderCommand, DrawsTheLayoutOfAnyRegisterSetButTheMemoryOnlyFromAState)
{
    const ProgramResult layout =
        Vdpdecode({"--encode", "plane_a=$C000", "--render", "layout", File("layout.png")});
    EXPECT_EQ(layout.exitCode, 0) << layout.err;
    EXPECT_EQ(layout.out, "");
    const RgbaImage map = Read(File("layout.png"));
    EXPECT_EQ(map.width, 560);
    EXPECT_GT(map.height, 650);

    const ProgramResult frame = Vdpdecode({"--encode", "plane_a=$C000", "--render", "frame", File("frame.png")});
    EXPECT_EQ(frame.exitCode, 2);
    EXPECT_EQ(frame.err, "vdpdecode: --sprites, --palette, --scroll, --dump and --render read the VDP's memory, "
                         "which only --state gives\n");
    EXPECT_FALSE(std::filesystem::exists(File("frame.png")));
}

TEST_F(RenderCommand, WithTheDisplayOffSaysTheFrameIsTheBackdrop)
{
    // $34 is binary 0011 0100: bit 6 is clear, which turns the display off, and bit 2 stays set,
    // which keeps Mode 5, as a frame in Mode 4 is refused.
    const ProgramResult result = Vdpdecode({"--state", STATE, "--writes", "$8134", "--render", "frame", File("f.png")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "vdpdecode: the display is off (R01 bit 6 clear): the frame is the backdrop colour\n");
    const RgbaImage frame = Read(File("f.png"));
    // Sprite 0 stands at 8, 8 when the display is on; here that point must match one that shows
    // the backdrop.
    EXPECT_EQ(Hex(frame.At(8, 8)), Hex(frame.At(300, 200)));
}
} // namespace
