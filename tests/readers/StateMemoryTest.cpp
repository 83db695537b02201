// The VDP's memories from each state format land where the hardware has them: every block the test
// ROM wrote, at its address and in the VDP's byte order, from the real emulators' states and from the
// layouts of those no Debian emulator writes; and broken Mednafen and gzip files are errors that say
// what is wrong.
#include "tests/readers/StateFixtures.h"
#include "readers/states/StateReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// Reads a whole fixture from the directory that the STATE_FIXTURES macro gives. A file that cannot
// be opened comes back as an empty string, not as an error, because the rows call this while tests
// are being registered, before a test body could fail; LandsWhereTheRomWroteIt checks for it.
std::string FixtureFile(const std::string& name)
{
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text files.
    std::ifstream file(std::string(STATE_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream data;
    data << file.rdbuf();
    return data.str();
}

// The gzip fixture inflated: Mednafen's uncompressed state, byte for byte.
std::string Inflated(const std::string& gzip)
{
    // The zeroed fields matter: null zalloc and zfree make zlib use its own allocator, and
    // inflateInit2 looks at them.
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    inflateInit2(&stream, 16 + MAX_WBITS);
    // inflate is called once with no refill, so the whole state has to fit in this 1 MiB.
    std::string out(1 << 20, '\0');
    // next_in is not const in zlib's default interface, though inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    // Drops the unused end of the buffer. With an empty input total_out is 0, so a missing fixture
    // stays empty here too and is reported as missing.
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

struct MemoryCase
{
    const char* name;
    std::string data;
    // Whether the format stores the VDP's own copy of the sprite table. Of the rows here only the
    // GST one does not.
    bool cache;
};

void PrintTo(const MemoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class StateMemory : public testing::TestWithParam<MemoryCase>
{
};

// Compares a state's memories with those testrom::Memory works out from the ROM's formulas, so
// states of different emulators are held to one expectation.
TEST_P(StateMemory, LandsWhereTheRomWroteIt)
{
    // Tells a fixture that was not found apart from one that the reader refused.
    ASSERT_FALSE(GetParam().data.empty()) << "the fixture is missing";
    const StateReadResult result = ReadState(GetParam().data);
    ASSERT_TRUE(result.registers) << result.error;
    // The memories are optional beside the registers, so this guards the dereference in the next
    // line.
    ASSERT_TRUE(result.registers->memory);
    const VDPMemory& memory = *result.registers->memory;
    const VDPMemory expected = fixtures::testrom::Memory();
    // Shows that packed colours are unpacked. Entry 1 is $EA6 in the VDP's form; the Genesis Plus
    // GX fixture stores it as $1C0 + $28 + $3 = $1EB, and the reader has to give $EA6 back.
    EXPECT_EQ(memory.cram, expected.cram);
    EXPECT_EQ(memory.vsram, expected.vsram);
    // The tiles: the word $1234 at $0020 has its high byte at $0020.
    EXPECT_EQ(memory.vram[0x20], 0x12);
    // With the bytes of a word left swapped these two would read $34, $12, which is how the
    // Genesis Plus GX fixture stores them.
    EXPECT_EQ(memory.vram[0x21], 0x34);
    // The ROM writes 32 words here, so $40 bytes. The loops assert, to stop at the first wrong
    // byte instead of reporting hundreds.
    for (unsigned int a = 0; a < 0x40; ++a)
        ASSERT_EQ(memory.vram[0x20 + a], expected.vram[0x20 + a]) << "tile byte " << a;
    // 41 entries of 8 bytes, $A800 to $A947.
    for (unsigned int a = 0; a < 41 * 8; ++a)
        ASSERT_EQ(memory.vram[fixtures::testrom::SPRITES + a], expected.vram[fixtures::testrom::SPRITES + a])
            << "sprite table byte " << a;
    // Two words for each of 224 lines, $AC00 to $AF7F.
    for (unsigned int a = 0; a < 224 * 4; ++a)
        ASSERT_EQ(memory.vram[fixtures::testrom::HSCROLL + a], expected.vram[fixtures::testrom::HSCROLL + a])
            << "scroll table byte " << a;
    EXPECT_EQ(memory.hasSpriteCache, GetParam().cache);
    // The flag was compared just above; without a stored copy there are no cache bytes to hold
    // against the ROM's.
    if (GetParam().cache)
    {
        // The cache keeps the first 4 bytes of each 8-byte entry: entry 2 is at 8 to 11 here and
        // at $A810 to $A813 in video memory.
        for (size_t b = 0; b < 41 * 4; ++b)
            ASSERT_EQ(memory.spriteCache[b], expected.spriteCache[b]) << "sprite cache byte " << b;
    }
}

// The last row nests two containers, so the reader must undo RZIP, then RASTATE, then read the
// core's state. At 144736 bytes the container takes two RZIP chunks, 131072 and 13664 bytes, which
// have to be joined.
INSTANTIATE_TEST_SUITE_P(
    Formats, StateMemory,
    testing::Values(MemoryCase{"BlastEm", FixtureFile("blastem-testrom.state"), true},
                    MemoryCase{"Gst", FixtureFile("blastem-testrom.gst"), false},
                    MemoryCase{"MednafenGzip", FixtureFile("mednafen-testrom.mc0"), true},
                    MemoryCase{"MednafenUncompressed", Inflated(FixtureFile("mednafen-testrom.mc0")), true},
                    MemoryCase{"GenesisPlusGx", fixtures::GenesisPlusGxState(), true},
                    MemoryCase{"GenesisPlusGxRzipRaState",
                               fixtures::Rzip(fixtures::RaState(fixtures::GenesisPlusGxState())), true}),
    [](const testing::TestParamInfo<MemoryCase>& param) { return param.param.name; });

// A plain TEST can share the name StateMemory because the rows above are registered under
// Formats/StateMemory. The same state is read twice, with and without gzip, and only the container
// and the end of the description may differ.
TEST(StateMemory, MednafenStatesAreNamedWithTheirVersionAndCompression)
{
    const StateReadResult gzip = ReadState(FixtureFile("mednafen-testrom.mc0"));
    ASSERT_TRUE(gzip.registers) << gzip.error;
    EXPECT_EQ(gzip.registers->registers.values, fixtures::TEST_ROM_REGISTERS);
    EXPECT_EQ(gzip.registers->format, "mednafen");
    EXPECT_EQ(gzip.registers->version, "1.29.0");
    EXPECT_EQ(gzip.registers->container, "gzip");
    EXPECT_EQ(gzip.registers->description, "Mednafen 1.29.0 state, gzip-compressed");
    const StateReadResult plain = ReadState(Inflated(FixtureFile("mednafen-testrom.mc0")));
    ASSERT_TRUE(plain.registers) << plain.error;
    // An empty container means the file was the bare state, and the description then has no ending
    // about compression.
    EXPECT_EQ(plain.registers->container, "");
    EXPECT_EQ(plain.registers->description, "Mednafen 1.29.0 state");
}

// Variables are found by name: another order, another preview size and variables it does not know
// change nothing.
TEST(StateMemory, MednafenVariablesAreReadByName)
{
    auto variables = fixtures::MednafenVdp();
    std::reverse(variables.begin(), variables.end());
    // Seven bytes put all the later variables at odd offsets, so a reader that relied on fixed
    // places or alignment would fail.
    variables.insert(variables.begin(), {"unknown_thing", std::string(7, 'x')});
    // A 5 by 3 preview takes 45 bytes where the default 2 by 1 takes 6, so the sections start 39
    // bytes later.
    const StateReadResult result = ReadState(fixtures::MednafenState(variables, 5, 3));
    ASSERT_TRUE(result.registers) << result.error;
    EXPECT_EQ(result.registers->registers.values, fixtures::TEST_ROM_REGISTERS);
}

TEST(StateMemory, MednafenWordsOfABigEndianHostAreSwapped)
{
    auto variables = fixtures::MednafenVdp();
    // Bound by reference, so the two bytes are changed in the list itself.
    for (auto& [name, bytes] : variables)
        if (name == "vsram")
            bytes[0] = '\x01', bytes[1] = '\x23'; // big-endian $0123
    std::string state = fixtures::MednafenState(variables);
    // Byte 23 is the highest of the little-endian length at 20. The other bits still hold the true
    // length, so the reader has to take the flag off before it compares the length with the file's
    // size.
    state[23] = static_cast<char>(state[23] | 0x80); // the length's top bit: written big-endian
    const StateReadResult result = ReadState(state);
    ASSERT_TRUE(result.registers) << result.error;
    // Read as little-endian, the same two bytes would give $2301.
    EXPECT_EQ(result.registers->memory->vsram[0], 0x0123);
}

struct BadState
{
    const char* name;
    // A std::string, as the states hold zero bytes.
    std::string data;
    // The full text. How it begins shows how far the reader got: "Mednafen state" before the
    // version is known, then "Mednafen 1.29.0 state", then ", VDP section" among the variables.
    std::string error;
};

void PrintTo(const BadState& c, std::ostream* os)
{
    *os << c.name;
}

class BadMemoryStates : public testing::TestWithParam<BadState>
{
};

TEST_P(BadMemoryStates, AreErrorsThatSayWhat)
{
    const StateReadResult result = ReadState(GetParam().data);
    EXPECT_FALSE(result.registers);
    EXPECT_EQ(result.error, GetParam().error);
}

// Works on a copy, so MEDNAFEN stays whole for the other rows.
std::string Cut(std::string data, size_t size)
{
    // Without the min, resize would fill a shorter state up with zeros instead of leaving it
    // alone.
    data.resize(std::min(size, data.size()));
    return data;
}

std::vector<std::pair<std::string, std::string>> Without(const std::string& name)
{
    auto variables = fixtures::MednafenVdp();
    variables.erase(
        std::remove_if(variables.begin(), variables.end(), [&](const auto& v) { return v.first == name; }),
        variables.end());
    return variables;
}

// The variable's size field follows the new size, since MednafenState writes it from the bytes.
// The file stays well formed and just the size is not the expected one: cram at $40 is refused as
// 64 bytes, not 128.
std::vector<std::pair<std::string, std::string>> Resized(const std::string& name, size_t size)
{
    auto variables = fixtures::MednafenVdp();
    for (auto& v : variables)
        if (v.first == name)
            v.second.resize(size, '\0');
    return variables;
}

// The VDP's variables with `name` written a second time at their end.
std::vector<std::pair<std::string, std::string>> Twice(const std::string& name)
{
    auto variables = fixtures::MednafenVdp();
    // Walks a second, fresh list, because adding to the list being walked could move its elements
    // and leave the loop with invalid iterators.
    for (const auto& v : fixtures::MednafenVdp())
        if (v.first == name)
            variables.push_back(v);
    return variables;
}

// The state that most Mednafen rows damage. Header at 0, preview at 32, MAIN's header at 38 and
// its 14 bytes at 74, VDP's header at 88 and its variables from 124.
const std::string MEDNAFEN = fixtures::MednafenState(fixtures::MednafenVdp());

// A state with a 32-bit field changed: the header's length (at 20), the preview's width (at 24).
std::string WithField(std::string state, size_t offset, std::uint32_t value)
{
    // Lowest byte first, as the header stores it: $10000 becomes 00 00 01 00. The field must lie
    // inside the state.
    for (size_t i = 0; i < 4; ++i)
        state[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    return state;
}

// A state cut at `size`, with the header's length made to agree.
std::string WithLength(const std::string& state, size_t size)
{
    // Cutting comes first, then the length is written, so size must be at least 24 and no more
    // than the state has. With the old length left in place the reader would stop at the header's
    // claim and not reach the sections.
    return WithField(Cut(state, size), 20, static_cast<std::uint32_t>(size));
}

// The sums follow the layout: 32 header, 6 preview, 36 for a section's name and size, 14 for
// MAIN's body. So 32 + 6 + 36 + 14 = 88 = $58 is where VDP's header starts; 10 bytes more leave
// that header cut, and none leave no VDP section at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMemoryStates,
    testing::Values(
        BadState{"GstCutBeforeVideoMemory", Cut(FixtureFile("blastem-testrom.gst"), 0x20000),
                 "a GST state cut short: it has 131072 of its 140408 bytes; its video memory at "
                 "$12478-$22477 is missing"},
        BadState{"MednafenHeaderCutShort", Cut(MEDNAFEN, 20), "Mednafen state: the header is cut short"},
        BadState{"MednafenCutShort", Cut(MEDNAFEN, 1000),
                 "Mednafen 1.29.0 state: the header claims " + std::to_string(MEDNAFEN.size()) +
                     " bytes, the file has 1000"},
        BadState{"MednafenPreviewPastTheEnd", WithField(MEDNAFEN, 24, 0x10000),
                 "Mednafen 1.29.0 state: the preview picture (65536 by 1) runs past the state's end"},
        // 3062868337 by 2007583422 pixels of 3 bytes is 2^64 + 26 bytes: 26 once wrapped to 64 bits.
        BadState{"MednafenPreviewSizeOverflows",
                 WithField(WithField(MEDNAFEN, 24, 3062868337u), 28, 2007583422u),
                 "Mednafen 1.29.0 state: the preview picture (3062868337 by 2007583422) runs past the "
                 "state's end"},
        BadState{"MednafenBytesAfterTheEnd", MEDNAFEN + std::string(7, '\0'),
                 "Mednafen 1.29.0 state: the header claims " + std::to_string(MEDNAFEN.size()) +
                     " bytes, the file has 7 bytes after them"},
        BadState{"MednafenVariableTwice", fixtures::MednafenState(Twice("cram")),
                 "Mednafen 1.29.0 state, VDP section: variable 'cram' is given twice"},
        BadState{"MednafenSectionPastTheEnd", WithLength(MEDNAFEN, 200),
                 "Mednafen 1.29.0 state: section 'VDP' claims " +
                     std::to_string(MEDNAFEN.size() - (32 + 6 + 36 + 14 + 36)) +
                     " bytes, past the end of the state"},
        BadState{"MednafenSectionHeaderCutShort", WithLength(MEDNAFEN, 32 + 6 + 36 + 14 + 10),
                 "Mednafen 1.29.0 state: a section header at $58 is cut short"},
        BadState{"MednafenNoVdpSection", WithLength(MEDNAFEN, 32 + 6 + 36 + 14),
                 "Mednafen 1.29.0 state: no VDP section (not a Mega Drive state?)"},
        BadState{"MednafenNoVram", fixtures::MednafenState(Without("vram")),
                 "Mednafen 1.29.0 state, VDP section: no variable 'vram'"},
        BadState{"MednafenShortCram", fixtures::MednafenState(Resized("cram", 0x40)),
                 "Mednafen 1.29.0 state, VDP section: variable 'cram' holds 64 bytes, expected 128"},
        BadState{"MednafenLongRegisters", fixtures::MednafenState(Resized("reg", 0x40)),
                 "Mednafen 1.29.0 state, VDP section: variable 'reg' holds 64 bytes, expected 32"},
        BadState{
            "MednafenVariableCutShort",
            fixtures::MednafenState({{"reg", std::string(32, '\0')}, {"vram", std::string(0x10000, '\0')}}) +
                "",
            "Mednafen 1.29.0 state, VDP section: no variable 'cram'"},
        BadState{"GzipCutShort", Cut(fixtures::Gzip(MEDNAFEN), 100), "the gzip stream is cut short"},
        BadState{"GzipBroken",
                 std::string("\x1F\x8B\x08\x00", 4) + std::string(5, '\0') +
                     "\x03\x07\xFF a reserved block type",
                 "the gzip stream is broken"},
        BadState{"GzipBomb", fixtures::Gzip(std::string(17 * 1024 * 1024, '\0')),
                 "the gzip stream inflates past 16 MiB: no state is that large"},
        BadState{"GzipOfNothingItKnows", fixtures::Gzip("hello"),
                 "not a save state of any kind it knows: it reads GST, BlastEm, Genesis Plus GX and Mednafen "
                 "states"},
        BadState{"Mame", std::string("MAMESAVE\x03\x00\x00\x00genesis", 19),
                 "a MAME save state: its VDP items are not named in the file, so it cannot be read reliably"},
        BadState{
            "Ares", "BST1\x7E\x00\x00\x00",
            "an ares save state: its fields are stored in source order without names, so it cannot be read "
            "reliably"},
        BadState{
            "OldMednafen", "MEDNAFENSVESTATE and more",
            "a Mednafen state of a version before 0.9: only the MDFNSVST states of later versions are read"},
        BadState{
            "OtherGenesisPlusGx", "GENPLUS-GX 1.6.1\0\0\0",
            "a Genesis Plus GX state of a version other than 1.7.x, or of another console: only Mega Drive "
            "states of 1.7.x are read"}),
    [](const testing::TestParamInfo<BadState>& param) { return param.param.name; });

// A variable whose size runs past its section is an error, not a read past it.
TEST(BadMemoryStates, AVariablePastItsSectionIsAnError)
{
    std::string state = MEDNAFEN;
    // The first VDP variable's size field: after the header, preview, MAIN section and VDP header,
    // the name's length byte and "sat".
    const size_t sizeField = 32 + 6 + 36 + 14 + 36 + 1 + 3;
    // Sets the top byte of the little-endian size, so $400 becomes $7F000400, which is 2130707456.
    state[sizeField + 3] = '\x7F';
    const StateReadResult result = ReadState(state);
    EXPECT_FALSE(result.registers);
    // The $84 is where the variable's bytes start: its size field at 128 plus 4 is 132.
    EXPECT_EQ(result.error,
              "Mednafen 1.29.0 state, VDP section: variable 'sat' at $84 claims 2130707456 bytes, "
              "past the end of its section");
}
} // namespace
