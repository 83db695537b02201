// The encoder: which register values give the layout asked for, read back by the model itself. Each
// case asks for one thing over the defaults and checks the register it changes and what VDPSetup reads.
#include "registers/LayoutEncoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{
using Table = VDPSetup::Table;

struct EncoderCase
{
    const char* name;
    std::function<void(LayoutSettings&)> ask;
    int reg;
    int value;
    std::function<bool(const VDPSetup&)> reads; // what the model makes of the result
};

void PrintTo(const EncoderCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutEncoderCases : public testing::TestWithParam<EncoderCase>
{
};

TEST_P(LayoutEncoderCases, SetsTheRegisterTheModelReadsBack)
{
    LayoutSettings settings;
    GetParam().ask(settings);
    const LayoutEncoding encoding = EncodeLayoutSettings(settings);
    ASSERT_TRUE(encoding.ok);
    EXPECT_EQ(encoding.registers[static_cast<size_t>(GetParam().reg)], GetParam().value);
    EXPECT_TRUE(GetParam().reads(VDPSetup(encoding.registers)));
    // Every other register keeps its default.
    for (int reg = 0; reg < VDPSetup::REGISTER_COUNT; ++reg)
        if (reg != GetParam().reg)
        {
            EXPECT_EQ(encoding.registers[static_cast<size_t>(reg)],
                      DefaultRegisters()[static_cast<size_t>(reg)])
                << "register " << reg;
        }
}

// clang-format off
const EncoderCase ENCODER_CASES[] = {
    {"Nothing", [](LayoutSettings&) {}, 0x02, 0x30,
     [](const VDPSetup& s) { return s.Findings().empty() && s.BaseAddress(Table::PlaneA) == 0xC000; }},
    {"PlaneAAtE000", [](LayoutSettings& l) { l.tables[0] = 0xE000; }, 0x02, 0x38,
     [](const VDPSetup& s) { return s.BaseAddress(Table::PlaneA) == 0xE000; }},
    {"SpritesAtAnH40Step", [](LayoutSettings& l) { l.tables[3] = 0xFC00; }, 0x05, 0x7E,
     [](const VDPSetup& s) { return s.BaseAddress(Table::Sprites) == 0xFC00; }},
    {"Width32", [](LayoutSettings& l) { l.h40 = false; }, 0x0C, 0x00,
     [](const VDPSetup& s) { return s.WidthCells() == 32; }},
    {"Height30", [](LayoutSettings& l) { l.v30 = true; }, 0x01, 0x6C,
     [](const VDPSetup& s) { return s.HeightRows() == 30; }},
    {"Planes128x32", [](LayoutSettings& l) { l.planeCells = {{128, 32}}; }, 0x10, 0x03,
     [](const VDPSetup& s) { return s.PlaneWidthCells() == 128 && s.PlaneHeightCells() == 32; }},
    {"LineScroll", [](LayoutSettings& l) { l.hscroll = VDPSetup::HScrollMode::Line; }, 0x0B, 0x03,
     [](const VDPSetup& s) { return s.Mode().hscroll == VDPSetup::HScrollMode::Line; }},
    {"DoubleInterlace", [](LayoutSettings& l) { l.interlace = VDPSetup::Interlace::Double; }, 0x0C, 0x87,
     [](const VDPSetup& s) { return s.Mode().interlace == VDPSetup::Interlace::Double; }},
    {"DisplayOff", [](LayoutSettings& l) { l.display = false; }, 0x01, 0x24,
     [](const VDPSetup& s) { return !s.Mode().display; }},
    {"WindowFromRow20Down", [](LayoutSettings& l) { l.windowY = LayoutSettings::WindowEdge{true, 20}; }, 0x12, 0x94,
     [](const VDPSetup& s) { return s.WindowRows().first == 20 && s.WindowRows().count == 8; }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, LayoutEncoderCases, testing::ValuesIn(ENCODER_CASES),
                         [](const testing::TestParamInfo<EncoderCase>& param) { return param.param.name; });

// An address off its table's step, or past $FFFF, is refused with the table and the step; the window
// and the sprites take coarser steps in H40.
TEST(LayoutEncoder, RefusesAnAddressTheHardwareCannotExpress)
{
    const struct
    {
        Table table;
        bool h40;
        unsigned int address;
        unsigned int step;
    } cases[] = {
        {Table::PlaneB, true, 0xD000, 0x2000},
        {Table::Window, true, 0xF800, 0x1000},
        {Table::Sprites, true, 0xD600, 0x400},
        {Table::HScroll, false, 0x10000, 0x400},
    };
    for (const auto& c : cases)
    {
        LayoutSettings settings;
        settings.h40 = c.h40;
        settings.tables[static_cast<size_t>(c.table)] = c.address;
        const LayoutEncoding encoding = EncodeLayoutSettings(settings);
        EXPECT_FALSE(encoding.ok) << c.address;
        EXPECT_EQ(encoding.table, c.table) << c.address;
        EXPECT_EQ(encoding.step, c.step) << c.address;
    }
    // In H32 the same window and sprite addresses are on their steps.
    LayoutSettings h32;
    h32.h40 = false;
    h32.tables[static_cast<size_t>(Table::Window)] = 0xF800;
    h32.tables[static_cast<size_t>(Table::Sprites)] = 0xD600;
    EXPECT_TRUE(EncodeLayoutSettings(h32).ok);
}
} // namespace
