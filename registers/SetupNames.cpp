// The names and phrases every output gives a register set's parts.
#include "registers/SetupNames.h"

#include "registers/NumberText.h"

#include <iterator>

namespace
{

// Names by enumerator, in the order of the enumerations in VDPSetup.h.
const char TABLE_LETTERS[] = {'A', 'B', 'W', 'S', 'H'};
const char* const TABLE_NAMES[] = {"plane_a", "plane_b", "window", "sprites", "hscroll"};
const char* const LEVEL_NAMES[] = {"error", "warning", "note"};
const char* const DMA_MODE_NAMES[] = {"68k", "fill", "copy"};
// The position is also the two-bit code in R0C bits 2..1, so the unusable code 2 needs a name to
// keep "double" at 3.
const char* const INTERLACE_NAMES[] = {"none", "normal", "prohibited", "double"};
// Indexed like R0B bits 1..0: 2 is cell and 3 is line, with the unusable code 1 keeping its place.
const char* const HSCROLL_NAMES[] = {"full", "prohibited", "cell", "line"};
const char* const VSCROLL_NAMES[] = {"full", "2-cell"};
// Each check ties a list's length to the last enumerator it names. Order is not checked, and an
// enumerator added after the last one must be put into its check as well.
static_assert(std::size(TABLE_NAMES) == static_cast<size_t>(VDPSetup::Table::HScroll) + 1);
static_assert(std::size(TABLE_LETTERS) == std::size(TABLE_NAMES));
static_assert(std::size(LEVEL_NAMES) == static_cast<size_t>(VDPSetup::Level::Note) + 1);
static_assert(std::size(DMA_MODE_NAMES) == static_cast<size_t>(VDPSetup::DmaMode::Copy) + 1);
static_assert(std::size(INTERLACE_NAMES) == static_cast<size_t>(VDPSetup::Interlace::Double) + 1);
static_assert(std::size(HSCROLL_NAMES) == static_cast<size_t>(VDPSetup::HScrollMode::Line) + 1);
static_assert(std::size(VSCROLL_NAMES) == static_cast<size_t>(VDPSetup::VScrollMode::TwoCell) + 1);

// Works for the letters and the strings alike, since T is deduced from the array. There is no
// range check: the value must be one of the enumerators, or the read runs past the list.
template <class Enum, size_t N, class T> T NameOf(const T (&names)[N], Enum value)
{
    return names[static_cast<size_t>(value)];
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

// The phrases that name the display mode, shared by the mode line and the registers' summaries.
std::string ModeNumber(const VDPSetup::DisplayMode& mode)
{
    return "Mode " + std::to_string(mode.mode);
}

// Holds just what R0C decides, so that ModeLine can replace it as a whole when R0C is not set.
std::string WidthAndInterlace(const VDPSetup::DisplayMode& mode)
{
    return "H" + std::to_string(mode.width) + ", interlace " + NameOf(INTERLACE_NAMES, mode.interlace) +
           ", shadow/highlight " + OnOff(mode.shadowHighlight);
}

std::string Height(const VDPSetup::DisplayMode& mode)
{
    return "V" + std::to_string(mode.height);
}

std::string Display(const VDPSetup::DisplayMode& mode)
{
    // The std::string is needed because two C strings cannot be joined with +.
    return std::string("display ") + OnOff(mode.display);
}

// Holds just what R0B decides, for the same reason as WidthAndInterlace.
std::string ScrollModes(const VDPSetup::DisplayMode& mode)
{
    return std::string("external interrupt ") + OnOff(mode.externalInterrupt) + ", vscroll " +
           NameOf(VSCROLL_NAMES, mode.vscroll) + ", hscroll " + NameOf(HSCROLL_NAMES, mode.hscroll);
}

} // namespace

char TableLetter(VDPSetup::Table table)
{
    return NameOf(TABLE_LETTERS, table);
}

const char* LevelName(VDPSetup::Level level)
{
    return NameOf(LEVEL_NAMES, level);
}

const char* DmaModeName(VDPSetup::DmaMode mode)
{
    return NameOf(DMA_MODE_NAMES, mode);
}

const char* InterlaceName(VDPSetup::Interlace interlace)
{
    return NameOf(INTERLACE_NAMES, interlace);
}

const char* HScrollName(VDPSetup::HScrollMode mode)
{
    return NameOf(HSCROLL_NAMES, mode);
}

const char* VScrollName(VDPSetup::VScrollMode mode)
{
    return NameOf(VSCROLL_NAMES, mode);
}

// A length of 0 stands for the full 65536, not for an empty transfer; messages should take the
// count from here and not from the field.
unsigned int DmaLength(const VDPSetup::Dma& dma)
{
    return dma.length == 0 ? 0x10000u : dma.length;
}

// A transfer from 68k memory is counted in words, a fill or a copy in bytes.
const char* DmaUnit(const VDPSetup::Dma& dma)
{
    return dma.mode == VDPSetup::DmaMode::FromMemory ? "words" : "bytes";
}
// The display mode in one line: "Mode 5, H40, interlace none, shadow/highlight off, V28, ...". A part
// whose register is not set says so.
std::string ModeLine(const VDPSetup& setup)
{
    const VDPSetup::DisplayMode mode = setup.Mode();
    // R01 gives the mode number, the height and the display switch, so without it no part of the
    // line can be trusted and one sentence replaces it.
    if (!setup.IsKnown(0x01))
        return "R01 not set: the display mode is not known";
    // The width, height and scroll phrases are given for Mode 5 only.
    if (mode.mode != 5)
        return ModeNumber(mode) + ", " + Display(mode);
    // R0C and R0B are tested one by one, so a missing register costs only its own part: "Mode 5,
    // R0C not set, V28, display on, ...".
    return ModeNumber(mode) + ", " + (setup.IsKnown(0x0C) ? WidthAndInterlace(mode) : "R0C not set") + ", " +
           Height(mode) + ", " + Display(mode) + ", " +
           (setup.IsKnown(0x0B) ? ScrollModes(mode) : "R0B not set");
}

const char* TableName(VDPSetup::Table table)
{
    return NameOf(TABLE_NAMES, table);
}

// Words one register's value for a listing. Apart from the table registers, no case tests whether
// the register is known: it words the byte as it stands, so a caller that cares must ask IsKnown
// first. Hexadecimal numbers get the caller's prefix; counts and positions are decimal.
std::string RegisterSummary(const VDPSetup& setup, int reg, const char* hexPrefix)
{
    const VDPSetup::DisplayMode mode = setup.Mode();
    const auto byte = [&setup](int r)
    { return static_cast<unsigned int>(setup.Registers()[static_cast<size_t>(r)]); };
    const auto hex = [hexPrefix](unsigned int n, int digits) { return hexPrefix + HexText(n, digits); };
    const auto on = [&byte](int r, int bit) { return OnOff((byte(r) >> bit & 1u) != 0); };
    // The table a base register places, and whether the layout has it read.
    const auto table = [&](VDPSetup::Table which) -> std::string
    {
        std::string text = std::string(TableName(which)) + " at " + hex(setup.BaseAddress(which), 4);
        // Whether a table is read depends on the mode and on all its registers, so unless these
        // are known and the mode is 5, only the address is given.
        if (!setup.IsKnown(0x01) || !setup.IsMode5() || !setup.AllKnown(VDPSetup::TableRegisters(which)))
            return text;
        for (const VDPSetup::Area& area : setup.Layout())
            if (area.table == which)
                return area.read ? text : text + " (not read)";
        // Reached when the layout has no area for the table. The wording fits the window alone, so
        // a layout that left out another table would need its own phrase here.
        return text + " (no window on screen)";
    };
    const auto window = [&](const char* low, const char* high, int unit, int r)
    {
        const unsigned int position = (byte(r) & 0x1Fu) * static_cast<unsigned int>(unit);
        return std::string("window ") + ((byte(r) & 0x80u) ? high : low) + std::to_string(position);
    };
    switch (reg)
    {
    case 0x00:
        return std::string("H-interrupt ") + on(0x00, 4) + ", palette select " + on(0x00, 2);
    case 0x01:
        return ModeNumber(mode) + ", " + Height(mode) + ", " + Display(mode) + ", V-interrupt " +
               on(0x01, 5) + ", DMA " + on(0x01, 4);
    case 0x02:
        return table(VDPSetup::Table::PlaneA);
    case 0x03:
        return table(VDPSetup::Table::Window);
    case 0x04:
        return table(VDPSetup::Table::PlaneB);
    case 0x05:
        return table(VDPSetup::Table::Sprites);
    // Palette in bits 5..4, colour in bits 3..0: 0x2A is palette 2 colour 10.
    case 0x07:
        return "background palette " + std::to_string(byte(0x07) >> 4 & 3u) + " colour " +
               std::to_string(byte(0x07) & 15u);
    // The raw count, one less than the distance between interrupts: 7 means one every 8 lines.
    case 0x0A:
        return "H-interrupt line count " + std::to_string(byte(0x0A));
    case 0x0B:
        return ScrollModes(mode);
    case 0x0C:
        return WidthAndInterlace(mode);
    case 0x0D:
        return table(VDPSetup::Table::HScroll);
    case 0x0F:
        return "auto-increment " + std::to_string(byte(0x0F));
    // Validity is tested first, so cell counts are printed only for a size that has them.
    case 0x10:
        if (!setup.PlaneSizeValid())
            return "planes of an invalid size";
        return "planes " + std::to_string(setup.PlaneWidthCells()) + "x" +
               std::to_string(setup.PlaneHeightCells()) + " cells";
    case 0x11:
        return window("left of cell ", "right from cell ", 2, 0x11);
    case 0x12:
        return window("above line ", "below line ", 8, 0x12);
    // The two length registers are shown as separate raw bytes, so a zero length is not turned
    // into 65536 here as DmaLength does.
    case 0x13:
        return "DMA length low " + hex(byte(0x13), 2);
    case 0x14:
        return "DMA length high " + hex(byte(0x14), 2);
    case 0x15:
        return "DMA source low " + hex(byte(0x15), 2);
    case 0x16:
        return "DMA source mid " + hex(byte(0x16), 2);
    case 0x17:
        return "DMA source high " + hex(byte(0x17) & 0x7Fu, 2) + ", " + DmaModeName(setup.DmaSetup().mode);
    // Takes the numbers without a case, such as 06, 08, 09 and 0E, and gives the number without
    // its value.
    default:
        return "register " + hex(static_cast<unsigned int>(reg), 2);
    }
}
