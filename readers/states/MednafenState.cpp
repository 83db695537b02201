#include "readers/states/MednafenState.h"

#include "readers/states/StateMemory.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
const std::string_view MAGIC = "MDFNSVST";
constexpr size_t HEADER_SIZE = 32;
constexpr size_t SECTION_NAME_SIZE = 32;

std::uint32_t LittleLong(std::string_view data, size_t offset)
{
    return static_cast<std::uint32_t>(ByteAt(data, offset) | ByteAt(data, offset + 1) << 8 |
                                      ByteAt(data, offset + 2) << 16 | ByteAt(data, offset + 3) << 24);
}

// "1.29.0" from $00102900: the version's digits are written as hexadecimal digits.
std::string VersionText(std::uint32_t numeric)
{
    char text[32];
    std::snprintf(text, sizeof text, "%x.%x.%x", numeric >> 20, numeric >> 8 & 0xFFF, numeric & 0xFF);
    return text;
}

std::string Hex(size_t n)
{
    char text[32];
    std::snprintf(text, sizeof text, "$%zX", n);
    return text;
}

// The variables of one section by name: where each one's bytes start and how many there are.
struct Variable
{
    size_t offset;
    size_t size;
};

bool ReadVariables(std::string_view data, size_t offset, size_t end,
                   std::map<std::string, Variable>& variables, std::string& error)
{
    while (offset < end)
    {
        const size_t nameLength = ByteAt(data, offset);
        if (end - offset < 1 + nameLength + 4)
        {
            error = "a variable at " + Hex(offset) + " is cut short";
            return false;
        }
        std::string name(data.substr(offset + 1, nameLength));
        const size_t size = LittleLong(data, offset + 1 + nameLength);
        offset += 1 + nameLength + 4;
        if (size > end - offset)
        {
            error = "variable '" + name + "' at " + Hex(offset) + " claims " + std::to_string(size) +
                    " bytes, past the end of its section";
            return false;
        }
        if (!variables.emplace(name, Variable{offset, size}).second)
        {
            error = "variable '" + name + "' is given twice";
            return false;
        }
        offset += size;
    }
    return true;
}
} // namespace

bool IsMednafenState(std::string_view data)
{
    return data.substr(0, MAGIC.size()) == MAGIC;
}

StateReadResult ReadMednafenState(std::string_view data)
{
    if (!Has(data, 0, HEADER_SIZE))
        return StateError("Mednafen state: the header is cut short");
    const std::string version = VersionText(LittleLong(data, 16));
    const std::string name = "Mednafen " + version + " state";
    // Bit 31 of the length: the variables were written by a big-endian host.
    const bool bigEndian = (LittleLong(data, 20) & 0x80000000u) != 0;
    const size_t length = LittleLong(data, 20) & 0x7FFFFFFFu;
    if (length > data.size())
        return StateError(name + ": the header claims " + std::to_string(length) + " bytes, the file has " +
                          std::to_string(data.size()));
    if (length < data.size())
        return StateError(name + ": the header claims " + std::to_string(length) + " bytes, the file has " +
                          std::to_string(data.size() - length) + " bytes after them");
    const size_t end = std::max(length, HEADER_SIZE);
    // The preview's width and height are each checked before their product (3 bytes a pixel), which
    // could otherwise pass 64 bits.
    const std::uint64_t width = LittleLong(data, 24);
    const std::uint64_t height = LittleLong(data, 28);
    const std::uint64_t room = end - HEADER_SIZE;
    if ((width && height > room / width) || width * height > room / 3)
        return StateError(name + ": the preview picture (" + std::to_string(width) + " by " +
                          std::to_string(height) + ") runs past the state's end");
    const std::uint64_t preview = width * height * 3;

    size_t offset = HEADER_SIZE + static_cast<size_t>(preview);
    std::optional<Variable> vdp;
    while (offset < end)
    {
        if (end - offset < SECTION_NAME_SIZE + 4)
            return StateError(name + ": a section header at " + Hex(offset) + " is cut short");
        const std::string_view field = data.substr(offset, SECTION_NAME_SIZE);
        const std::string_view sectionName = field.substr(0, std::min(field.find('\0'), field.size()));
        const size_t size = LittleLong(data, offset + SECTION_NAME_SIZE);
        offset += SECTION_NAME_SIZE + 4;
        if (size > end - offset)
            return StateError(name + ": section '" + std::string(sectionName) + "' claims " +
                              std::to_string(size) + " bytes, past the end of the state");
        if (sectionName == "VDP")
        {
            vdp = Variable{offset, size};
            break;
        }
        offset += size;
    }
    if (!vdp)
        return StateError(name + ": no VDP section (not a Mega Drive state?)");

    std::map<std::string, Variable> variables;
    std::string error;
    if (!ReadVariables(data, vdp->offset, vdp->offset + vdp->size, variables, error))
        return StateError(name + ", VDP section: " + error);
    // Each variable the reader needs, at the size it must have.
    const std::pair<const char*, size_t> needed[] = {
        {"reg", 0x20}, {"vram", 0x10000}, {"cram", 0x80}, {"vsram", 0x80}};
    for (const auto& [variable, size] : needed)
    {
        const auto found = variables.find(variable);
        if (found == variables.end())
            return StateError(name + ", VDP section: no variable '" + variable + "'");
        if (found->second.size != size)
            return StateError(name + ", VDP section: variable '" + variable + "' holds " +
                              std::to_string(found->second.size) + " bytes, expected " +
                              std::to_string(size));
    }

    StateRegisters state;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(variables["reg"].offset), 24,
                state.registers.values.begin());
    auto memory = std::make_shared<VDPMemory>();
    // Video memory and the table copy are byte arrays holding little-endian words whatever the host;
    // CRAM and VSRAM are 16-bit variables in the writer's order, CRAM packed as RRRGGGBBB.
    CopyVram(data, variables["vram"].offset, 0x10000, WordOrder::Little, *memory);
    const WordOrder words = bigEndian ? WordOrder::Big : WordOrder::Little;
    CopyWords(data, variables["cram"].offset, VDPMemory::CRAM_WORDS, words, memory->cram);
    for (std::uint16_t& word : memory->cram)
        word = UnpackRgbCram(word);
    CopyWords(data, variables["vsram"].offset, VDPMemory::VSRAM_WORDS, words, memory->vsram);
    const auto cache = variables.find("sat");
    if (cache != variables.end() && cache->second.size == 0x400)
        CopyCacheFromTableCopy(data, cache->second.offset, cache->second.size, *memory);
    // v_counter is the frame's line counter the emulator's H/V counter reads map to the chip's V
    // counter (vdp.cpp, vdp_hvc_r), 0 on the first line of the active display.
    const auto line = variables.find("v_counter");
    if (line != variables.end() && line->second.size == 4)
    {
        const size_t at = line->second.offset;
        const std::uint32_t value =
            bigEndian ? std::uint32_t{BigWord(data, at)} << 16 | BigWord(data, at + 2)
                      : std::uint32_t{LittleWord(data, at + 2)} << 16 | LittleWord(data, at);
        if (value < 313) // the lines of a PAL frame
            state.savedLine = static_cast<int>(value);
    }
    state.memory = std::move(memory);
    state.format = "mednafen";
    state.version = version;
    state.description = name;
    return {state, {}};
}
