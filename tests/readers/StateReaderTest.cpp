// Emulator save states: each format gives the registers it holds, the real BlastEm states included;
// every kind of broken file is an error that says what is wrong, never a read past the end.
#include "tests/readers/StateFixtures.h"
#include "readers/states/StateReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// Gives the file's bytes unchanged. A file that can't be opened raises nothing and gives an empty
// string, so a caller has to tell a missing fixture by its emptiness.
std::string FixtureFile(const std::string& name)
{
    // STATE_FIXTURES is a directory path supplied by the build. Binary mode matters on Windows,
    // where text mode would change line-end bytes and shift the offsets the cases below rely on.
    std::ifstream file(std::string(STATE_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream data;
    data << file.rdbuf();
    return data.str();
}

// One readable state and what the reader must report for it. The registers are not a field,
// because all the cases expect the same set, that of the test ROM.
struct GoodState
{
    // Becomes the last part of the test's name, so it has to be unique within its suite and made
    // of characters GoogleTest accepts there.
    const char* name;
    std::string data;
    const char* format;
    const char* version;
    // The wrappers around the state, outermost first and joined with "+": RZIP around RASTATE is
    // "rzip+rastate". Empty for a bare state. The description names them the other way round,
    // innermost first.
    const char* container;
    const char* description;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of GoodState. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const GoodState& c, std::ostream* os)
{
    *os << c.name;
}

class StateFormats : public testing::TestWithParam<GoodState>
{
};

TEST_P(StateFormats, GiveTheirRegisters)
{
    // Parameters are built before any test runs, where no assertion can report a file that failed
    // to load. It is caught here instead, with a clearer message than the reader's own error for
    // empty input.
    ASSERT_FALSE(GetParam().data.empty()) << "the fixture is missing";
    const StateReadResult result = ReadState(GetParam().data);
    // Has to be an ASSERT: the lines below look inside the result, which holds nothing when
    // reading failed.
    ASSERT_TRUE(result.registers) << result.error;
    EXPECT_EQ(result.registers->registers.values, fixtures::TEST_ROM_REGISTERS);
    EXPECT_EQ(result.registers->format, GetParam().format);
    EXPECT_EQ(result.registers->version, GetParam().version);
    EXPECT_EQ(result.registers->container, GetParam().container);
    EXPECT_EQ(result.registers->description, GetParam().description);
}

// The built Genesis Plus GX state is 144,709 bytes. In the default RZIP chunks of 131,072 bytes it
// takes two, and in chunks of 4,096 it takes 36, the last one partly filled, so the joining of
// chunks is tested both ways. The last case nests the two containers, which the reader has to open
// from the outside in.
INSTANTIATE_TEST_SUITE_P(
    Formats, StateFormats,
    testing::Values(
        GoodState{"BlastEm", FixtureFile("blastem-testrom.state"), "blastem", "3", "",
                  "BlastEm state, VDP section version 3"},
        GoodState{"Gst", FixtureFile("blastem-testrom.gst"), "gst", "", "", "GST state"},
        GoodState{"GenesisPlusGx", fixtures::GenesisPlusGxState(), "genesis-plus-gx", "1.7.5", "",
                  "Genesis Plus GX 1.7.5 state"},
        GoodState{"GenesisPlusGxRzip", fixtures::Rzip(fixtures::GenesisPlusGxState("1.7.6")),
                  "genesis-plus-gx", "1.7.6", "rzip", "Genesis Plus GX 1.7.6 state, RZIP-compressed"},
        GoodState{"GenesisPlusGxSmallChunks", fixtures::Rzip(fixtures::GenesisPlusGxState(), 4096),
                  "genesis-plus-gx", "1.7.5", "rzip", "Genesis Plus GX 1.7.5 state, RZIP-compressed"},
        GoodState{"GenesisPlusGxRaState", fixtures::RaState(fixtures::GenesisPlusGxState()),
                  "genesis-plus-gx", "1.7.5", "rastate",
                  "Genesis Plus GX 1.7.5 state, in a RetroArch RASTATE container"},
        GoodState{"GenesisPlusGxRzipRaState",
                  fixtures::Rzip(fixtures::RaState(fixtures::GenesisPlusGxState())), "genesis-plus-gx",
                  "1.7.5", "rzip+rastate",
                  "Genesis Plus GX 1.7.5 state, in a RetroArch RASTATE container, RZIP-compressed"}),
    [](const testing::TestParamInfo<GoodState>& param) { return param.param.name; });

// A BlastEm state with a VDP section of `version`, its registers in place, and the other sections
// every state holds, short.
std::string BlastEmWithVdp(int version, bool vsramOf64)
{
    // The registers have no marker of their own: the reader finds them by adding up the sizes
    // before them. They start at byte 66,065 of the section in version 0, at 66,066 in version 1
    // and at 66,114 in versions 2 and 3.
    std::string section;
    // Version 0 is a section without a version byte: it opens straight with the 64 below, where
    // version 3 opens with 3, 64.
    if (version > 0)
        section += static_cast<char>(version);
    // The size of video memory in KiB; the reader refuses a section that declares anything but 64.
    section += static_cast<char>(64);
    // Everything between the size byte and the registers, zeroed because only its length counts
    // here. The 0x10000 bytes are the 64 KiB just declared; the 128 or 80 is what moves the
    // registers by 48 bytes between versions.
    section.append(0x10000 + 128 + (vsramOf64 ? 128 : 80) + 320, '\0');
    section.append(fixtures::TEST_ROM_REGISTERS.begin(), fixtures::TEST_ROM_REGISTERS.end());
    // Bytes after the registers, so that they are not the end of the section.
    section.append(64, '\0');
    // The file header is eight bytes, so the first section starts at $8.
    std::string state("BLSTSZ\x01\x07", 8);
    // A section is a two-byte number, a four-byte size with the high byte first, then its data.
    // The explicit length keeps the zero bytes, as the literal would otherwise end at the first
    // one. The data is a separate literal because "\x02ab" would be read as one long hex escape.
    state += std::string("\x00\x01\x00\x00\x00\x02", 6) + "ab"; // a 68000 section of two bytes
    state += std::string("\x00\x03", 2);
    // Writes the size from the high byte down. The shift binds tighter than the mask: with 24
    // registers a version 3 section is 66,202 bytes, 0x1029A, written as 00 01 02 9A.
    for (int shift = 24; shift >= 0; shift -= 8)
        state += static_cast<char>(section.size() >> shift & 0xFF);
    state += section;
    // The PSG and main RAM sections have to be there, or the reader calls the state cut short. One
    // byte of data each is enough for it.
    state += std::string("\x00\x05\x00\x00\x00\x01", 6) + "p"; // PSG
    state += std::string("\x00\x0A\x00\x00\x00\x01", 6) + "r"; // main RAM
    return state;
}

TEST(StateReader, ReadsEachVersionOfBlastEmsVdpSection)
{
    // Only the first pair is spelled out: it gives the list its element type, and the braces after
    // it convert to that.
    for (const auto& [version, vsram64] : {std::pair{0, false}, {1, false}, {2, true}, {3, true}})
    {
        const StateReadResult result = ReadState(BlastEmWithVdp(version, vsram64));
        ASSERT_TRUE(result.registers) << "version " << version << ": " << result.error;
        EXPECT_EQ(result.registers->registers.values, fixtures::TEST_ROM_REGISTERS) << "version " << version;
        EXPECT_EQ(result.registers->version, std::to_string(version));
    }
}

// One unreadable input and the whole message expected for it. The error is a std::string because
// some messages are put together from sizes computed at run time.
struct BadState
{
    const char* name;
    std::string data;
    std::string error;
};

void PrintTo(const BadState& c, std::ostream* os)
{
    *os << c.name;
}

class BadStates : public testing::TestWithParam<BadState>
{
};

TEST_P(BadStates, AreErrorsThatSayWhat)
{
    const StateReadResult result = ReadState(GetParam().data);
    // An EXPECT is enough, since nothing is read from the registers: if the reader does accept the
    // file, the message is still compared and shown.
    EXPECT_FALSE(result.registers);
    EXPECT_EQ(result.error, GetParam().error);
}

// Works on its own copy, so the shared fixtures stay whole. The size must not exceed the length of
// the data, or resize would pad it with zeros instead of cutting.
std::string Cut(std::string data, size_t size)
{
    data.resize(size);
    return data;
}

// Overwrites in place: as many bytes go out as come in, so the length and all later offsets stay
// the same and only the chosen field is wrong. An offset past the end throws std::out_of_range.
std::string WithBytes(std::string data, size_t offset, const std::string& bytes)
{
    data.replace(offset, bytes.size(), bytes);
    return data;
}

// These constants are set up in the order they stand here, before main, and shared by the cases
// below, which change only copies.
const std::string BLASTEM = FixtureFile("blastem-testrom.state");
const std::string GPGX_RZIP = fixtures::Rzip(fixtures::GenesisPlusGxState());
// The same in one chunk, so that cutting its end cuts that chunk.
const std::string GPGX_RZIP_ONE_CHUNK = fixtures::Rzip(fixtures::GenesisPlusGxState(), 0x100000);

// Offsets used here: in BlastEm's file the first section header is at 8 and its size at 10, so a
// cut at 11 leaves three of six header bytes. An RZIP header is 20 bytes, with the chunk size at 8
// and the total size at 12, low byte first: a 1 in the fifth byte of the total is 4,294,967,296.
// The first chunk's size is at 20 and its data at 24, so writing at 26 spoils the stream after its
// two-byte zlib header. A lone chunk therefore claims the file size less 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStates,
    testing::Values(
        BadState{"Empty", "", "empty: no save state"},
        BadState{"ZipFile", "PK\x03\x04 a zip file", "a zip archive, not a save state: unpack it first"},
        BadState{"OtherFormat",
                 "\x7F"
                 "ELF a program",
                 "not a save state of any kind it knows: it reads GST, BlastEm, Genesis Plus GX and Mednafen "
                 "states"},
        BadState{"SourceText", " dc.w $8004\n",
                 "not a save state of any kind it knows: it reads GST, BlastEm, Genesis Plus GX and Mednafen "
                 "states"},
        BadState{"GstCutShort", Cut(FixtureFile("blastem-testrom.gst"), 0x100),
                 "a GST state cut short: its VDP registers at $FA-$111 are past its end (256 bytes)"},
        BadState{"BlastEmSectionPastTheEnd", WithBytes(BLASTEM, 10, std::string("\x7F\xFF\xFF\xFF", 4)),
                 "BlastEm state: section 1 at $8 claims 2147483647 bytes, past the end of the file"},
        BadState{"BlastEmHeaderCutShort", Cut(BLASTEM, 11),
                 "BlastEm state: a section header at $8 is cut short"},
        BadState{"BlastEmNoVdpSection", std::string("BLSTSZ\x01\x07\x00\x01\x00\x00\x00\x00", 14),
                 "BlastEm state: no VDP section"},
        BadState{"BlastEmVdpSectionTooShort",
                 std::string("BLSTSZ\x01\x07\x00\x03\x00\x00\x00\x04\x03\x40\x00\x00", 18),
                 "BlastEm state: the VDP section (version 3, 4 bytes) ends before its registers"},
        BadState{
            "BlastEmHugeVideoMemory",
            std::string("BLSTSZ\x01\x07\x00\x03\x00\x00\x00\x04\x03\xFF\x00\x00", 18),
            "BlastEm state: the VDP section (version 3) declares 255 KiB of video memory; the Mega Drive's "
            "VDP has 64"},
        // A whole state whose VDP section (at $A6, its version byte after the 6 of the header) declares half
        // the video memory: the sizes of all its sections still add up, so only the field tells.
        BadState{
            "BlastEmHalfTheVideoMemory", WithBytes(BLASTEM, 0xA6 + 6 + 1, std::string("\x20", 1)),
            "BlastEm state: the VDP section (version 3) declares 32 KiB of video memory; the Mega Drive's "
            "VDP has 64"},
        BadState{"GenesisPlusGxCutShort", Cut(fixtures::GenesisPlusGxState(), 0x22525),
                 "Genesis Plus GX 1.7.5 state cut short: its VDP registers at $22525 are past its end "
                 "(140581 bytes)"},
        BadState{"RzipHeaderCutShort", Cut(GPGX_RZIP, 12), "the RZIP header is cut short"},
        BadState{"RzipHugeSize", WithBytes(GPGX_RZIP, 12, std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8)),
                 "the RZIP header claims 4294967296 bytes in chunks of 131072: no state is that large"},
        BadState{"RzipZeroChunkSize", WithBytes(GPGX_RZIP, 8, std::string("\0\0\0\0", 4)),
                 "the RZIP header claims " + std::to_string(fixtures::GenesisPlusGxState().size()) +
                     " bytes in chunks of 0: no state is that large"},
        BadState{"RzipChunkPastTheEnd", WithBytes(GPGX_RZIP, 20, std::string("\xFF\xFF\xFF\x7F", 4)),
                 "an RZIP chunk claims 2147483647 bytes, past the end of the file"},
        BadState{"RzipBrokenStream", WithBytes(GPGX_RZIP, 26, "garbage!"),
                 "the RZIP stream is broken: a chunk is not a whole zlib stream"},
        BadState{"RzipCutShort", Cut(GPGX_RZIP_ONE_CHUNK, GPGX_RZIP_ONE_CHUNK.size() - 10),
                 "an RZIP chunk claims " + std::to_string(GPGX_RZIP_ONE_CHUNK.size() - 24) +
                     " bytes, past the end of the file"},
        BadState{"RzipOfNothingItReads", fixtures::Rzip("hello"),
                 "not a save state of any kind it knows: it reads GST, BlastEm, Genesis Plus GX and Mednafen "
                 "states"},
        BadState{"RaStateWithoutACore", fixtures::RaState("some other core"),
                 "a RetroArch RASTATE container with no Genesis Plus GX state inside"}),
    [](const testing::TestParamInfo<BadState>& param) { return param.param.name; });

// A state cut short but still holding the registers: refused all the same, the message naming the
// first part missing.
const std::string GST = FixtureFile("blastem-testrom.gst");
// Whole, it is 3,696 bytes longer than the 141,013 the reader insists on, so a cut has to remove
// more than that to be refused.
const std::string GPGX = fixtures::GenesisPlusGxState();
// BlastEm's sections in the fixture: 68000 at $8, Z80 at $63, VDP at $A6 (66,848 bytes), YM2612 at
// $105CC, PSG at $1083A, the bus arbiter and the I/O ports, main RAM at $108F7, sound RAM at $208FE.
constexpr size_t BLASTEM_AFTER_VDP = 0x105CC;
// Each of these offsets is where the next section's header begins. A cut exactly there leaves only
// whole sections, so no size runs past the end and the reader can notice the loss only by the
// sections that are absent.
constexpr size_t BLASTEM_AFTER_PSG = 0x1085D;
// Main RAM's header starts here: 6 bytes and the 65,537 of its data lead to $208FE, the next
// constant.
constexpr size_t BLASTEM_AFTER_IO = 0x108F7;
constexpr size_t BLASTEM_AFTER_MAIN_RAM = 0x208FE;

// The message names the part the cut falls in. GST registers end at $111, so 274 bytes ($112) keep
// them all and lose everything from color RAM on; 0x300 falls within $1E4-$3E3. With only the last
// byte gone nothing follows the broken part, so "and all after it" is dropped. In the Genesis Plus
// GX cases 140,613 bytes reach 32 past the start of the registers at $22525, within the 70 bytes
// of VDP state there, and 80 past it is ten bytes into the PSG's.
INSTANTIATE_TEST_SUITE_P(
    CutShort, BadStates,
    testing::Values(
        BadState{
            "GstAfterItsRegisters", Cut(GST, 274),
            "a GST state cut short: it has 274 of its 140408 bytes; its color RAM at $112-$191 and all after "
            "it are missing"},
        BadState{
            "GstInItsYm2612State", Cut(GST, 0x300),
            "a GST state cut short: it has 768 of its 140408 bytes; its YM2612's state at $1E4-$3E3 and all "
            "after it are missing"},
        BadState{
            "GstInIts68000Ram", Cut(GST, 0x10000),
            "a GST state cut short: it has 65536 of its 140408 bytes; its 68000's RAM at $2478-$12477 and "
            "all after it are missing"},
        BadState{
            "GstWithoutItsLastByte", Cut(GST, GST.size() - 1),
            "a GST state cut short: it has 140407 of its 140408 bytes; its video memory at $12478-$22477 is "
            "missing"},
        BadState{
            "BlastEmAfterItsVdpSection", Cut(BLASTEM, BLASTEM_AFTER_VDP),
            "BlastEm state cut short: it ends after section 3 at $105CC, without the sections every Mega "
            "Drive state holds: PSG (5), main RAM (10)"},
        BadState{
            "BlastEmAfterItsPsgSection", Cut(BLASTEM, BLASTEM_AFTER_PSG),
            "BlastEm state cut short: it ends after section 5 at $1085D, without the sections every Mega "
            "Drive state holds: main RAM (10)"},
        BadState{
            "BlastEmAfterItsIoSections", Cut(BLASTEM, BLASTEM_AFTER_IO),
            "BlastEm state cut short: it ends after section 9 at $108F7, without the sections every Mega "
            "Drive state holds: main RAM (10)"},
        BadState{"BlastEmInItsMainRam", Cut(BLASTEM, BLASTEM_AFTER_IO + 100),
                 "BlastEm state: section 10 at $108F7 claims 65537 bytes, past the end of the file"},
        BadState{"BlastEmInItsSoundRam", Cut(BLASTEM, BLASTEM_AFTER_MAIN_RAM + 10),
                 "BlastEm state: section 11 at $208FE claims 8193 bytes, past the end of the file"},
        BadState{"BlastEmInASectionHeader", Cut(BLASTEM, BLASTEM_AFTER_MAIN_RAM + 3),
                 "BlastEm state: a section header at $208FE is cut short"},
        BadState{"GenesisPlusGx4KBShort", Cut(GPGX, GPGX.size() - 4096),
                 "Genesis Plus GX 1.7.5 state cut short: it has 140613 bytes, and a Mega Drive state holds "
                 "at least "
                 "141013; the rest of the VDP's state is missing"},
        BadState{"GenesisPlusGxInItsPsgState", Cut(GPGX, 0x22525 + 70 + 10),
                 "Genesis Plus GX 1.7.5 state cut short: it has 140661 bytes, and a Mega Drive state holds "
                 "at least "
                 "141013; the PSG's state is missing"},
        BadState{"GenesisPlusGxOneByteShortOfTheLeast", Cut(GPGX, 141012),
                 "Genesis Plus GX 1.7.5 state cut short: it has 141012 bytes, and a Mega Drive state holds "
                 "at least "
                 "141013; the cartridge's mapping is missing"},
        BadState{"GenesisPlusGxCutInRzip", fixtures::Rzip(Cut(GPGX, GPGX.size() - 4096)),
                 "Genesis Plus GX 1.7.5 state cut short: it has 140613 bytes, and a Mega Drive state holds "
                 "at least "
                 "141013; the rest of the VDP's state is missing"}),
    [](const testing::TestParamInfo<BadState>& param) { return param.param.name; });

// The shortest Genesis Plus GX state that holds every part of a fixed size is read.
TEST(StateReader, ReadsAGenesisPlusGxStateOfTheLeastSize)
{
    // Together with the case of 141,012 bytes above, which is refused, this fixes the limit to the
    // byte.
    const StateReadResult result = ReadState(Cut(fixtures::GenesisPlusGxState(), 141013));
    ASSERT_TRUE(result.registers) << result.error;
    EXPECT_EQ(result.registers->registers.values, fixtures::TEST_ROM_REGISTERS);
}
} // namespace

// Mednafen keeps the frame's line counter (v_counter), and saves between frames: its states of the test
// ROM were saved on line 224, the first after a V28 active display. BlastEm's and GST states keep no
// line the reader knows the meaning of.
TEST(StateReader, KeepsTheLineAStateWasSavedOnWhereTheFormatHasIt)
{
    const StateReadResult mednafen = ReadState(FixtureFile("mednafen-testrom.mc0"));
    ASSERT_TRUE(mednafen.registers) << mednafen.error;
    // Checked before it is dereferenced on the next line.
    ASSERT_TRUE(mednafen.registers->savedLine);
    // Lines count from 0: V28 is 28 cells of 8 lines, 0 to 223, so 224 is the first line below the
    // picture.
    EXPECT_EQ(*mednafen.registers->savedLine, 224);
    for (const char* name : {"blastem-testrom.state", "blastem-testrom.gst"})
    {
        const StateReadResult other = ReadState(FixtureFile(name));
        ASSERT_TRUE(other.registers) << name << ": " << other.error;
        // The line has to be absent, not 0, because 0 is itself a line a state could have been
        // saved on.
        EXPECT_FALSE(other.registers->savedLine) << name;
    }
}
