// Register sets printed as source (--emit) and read back (--source, --table) give the same registers,
// for random sets; and a random layout asked of --encode is where the layout puts it. The seed is
// printed on failure and can be chosen with HALVEX_SEED.
#include "readers/LayoutRequest.h"
#include "readers/lists/RegisterLists.h"
#include "cli/SourceEmitter.h"
#include "readers/source/SourceReader.h"
#include "registers/RegisterText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

namespace
{
// A failing run is repeated by giving its printed seed as a decimal number. Unset, empty or
// "random", the variable leaves the choice to the random device; text that is no number gives seed
// 0, as strtoul returns it.
unsigned Seed()
{
    const char* chosen = std::getenv("HALVEX_SEED");
    if (chosen && *chosen && std::string(chosen) != "random")
        return static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
    return std::random_device{}();
}

// The same list fills the random bytes and is handed to WriteSource, so the registers given random
// values are the ones it is asked to print.
std::vector<int> KnownRegisters()
{
    std::vector<int> numbers;
    for (int index = 0; index < KNOWN_REGISTER_COUNT; ++index)
        numbers.push_back(KnownRegisterAt(index).number);
    return numbers;
}

TEST(RoundTrip, EmittedSourceReadsBackAsTheSameRegisters)
{
    const unsigned seed = Seed();
    std::mt19937 random(seed);
    const std::vector<int> known = KnownRegisters();
    for (int round = 0; round < 3000; ++round)
    {
        // Registers outside the known list stay 0 here, and the comparisons below cover the whole
        // array, so reading back must leave those at 0 too.
        VDPSetup::Bytes bytes{};
        for (const int reg : known)
            bytes[static_cast<size_t>(reg)] = static_cast<std::uint8_t>(random() & 0xFF);
        const VDPSetup setup(bytes);
        for (const EmitFormat format : {EmitFormat::Asm, EmitFormat::Gas, EmitFormat::C})
        {
            std::ostringstream source;
            WriteSource(setup, format, known, source);
            const SourceReadResult result = ReadSource(source.str(), {});
            ASSERT_TRUE(result.registers)
                << "seed " << seed << ", line " << result.error.line << ": " << result.error.message << "\n"
                << source.str();
            // A fresh set for each format, so that a register one format fails to write cannot
            // pass on a value left by another.
            RegisterSet read;
            ApplyWrites(result.registers->writes, read);
            ASSERT_EQ(read.values, bytes) << "seed " << seed << "\n" << source.str();
        }
        // The table goes through ReadTableList, which gives register values directly, so there are
        // no writes to apply. The text is passed as an argument and the stream beside it is empty.
        std::ostringstream table;
        WriteSource(setup, EmitFormat::Table, known, table);
        std::istringstream none;
        const RegisterListResult back = ReadTableList({table.str()}, none);
        ASSERT_TRUE(back.registers) << "seed " << seed << ": " << back.error.message;
        ASSERT_EQ(back.registers->values, bytes) << "seed " << seed << ": " << table.str();
    }
}

TEST(RoundTrip, EncodedTablesAreWhereTheLayoutPutsThem)
{
    const unsigned seed = Seed();
    std::mt19937 random(seed);
    struct Table
    {
        const char* name;
        VDPSetup::Table table;
        // The address is drawn as a multiple of the step for the width in use: sprites step by
        // 0x200 at 32 cells and by 0x400 at 40.
        unsigned int step32;
        unsigned int step40;
    };
    const Table TABLES[] = {{"plane_a", VDPSetup::Table::PlaneA, 0x2000, 0x2000},
                            {"plane_b", VDPSetup::Table::PlaneB, 0x2000, 0x2000},
                            {"window", VDPSetup::Table::Window, 0x800, 0x1000},
                            {"sprites", VDPSetup::Table::Sprites, 0x200, 0x400},
                            {"hscroll", VDPSetup::Table::HScroll, 0x400, 0x400}};
    for (int round = 0; round < 3000; ++round)
    {
        const bool h40 = random() % 2 == 0;
        // Width and height come first, so the request for TABLES[i] is requests[2 + i]; the
        // failure message below relies on that.
        std::vector<std::string> requests = {h40 ? "width=40" : "width=32",
                                             random() % 2 ? "height=28" : "height=30"};
        std::vector<unsigned int> asked;
        for (const Table& table : TABLES)
        {
            const unsigned int step = h40 ? table.step40 : table.step32;
            // Gives a multiple of the step below 0x10000: with step 0x400 there are 64 places, 0
            // to 0xFC00. The tables are drawn independently and may share an address, which
            // EncodeLayout must accept.
            const unsigned int address = static_cast<unsigned int>(random() % (0x10000 / step)) * step;
            asked.push_back(address);
            char text[32];
            std::snprintf(text, sizeof text, random() % 2 ? "%s=$%X" : "%s=%u", table.name, address);
            requests.push_back(text);
        }
        const RegisterListResult result = EncodeLayout(requests);
        ASSERT_TRUE(result.registers) << "seed " << seed << ": " << result.error.message;
        const VDPSetup setup(*result.registers);
        EXPECT_EQ(setup.WidthCells(), h40 ? 40 : 32);
        for (size_t i = 0; i < std::size(TABLES); ++i)
            ASSERT_EQ(setup.BaseAddress(TABLES[i].table), asked[i])
                << "seed " << seed << ": " << requests[2 + i] << (h40 ? " in H40" : " in H32");
    }
}
} // namespace
