// The twenty VDP registers the calculator knows, in plain text, from the register table.
#include "registers/RegisterText.h"

#include "registers/Decoding.h"

#include <cassert>

namespace
{
// Takes a row's captions one by one, so that a row without exactly eight does not compile.
template <typename... Captions> constexpr std::array<const char*, 8> EightCaptions(Captions... captions)
{
    // Without this check a short row would still compile, and the captions left over would be null
    // pointers.
    static_assert(sizeof...(Captions) == 8,
                  "a register table row needs a caption for each of the eight bits");
    return {captions...};
}

// The table's kind column is pasted into the macro name to choose between these two: PLAIN stores
// a null describe pointer, DECODED the address of the function named Describe plus cls.
#define HALVEX_PLAIN_DESCRIBE(cls)   nullptr
#define HALVEX_DECODED_DESCRIBE(cls) &Describe##cls
#define VDP_REGISTER(cls, number, kind, title, ...)                                                          \
    KnownRegister{number, title, EightCaptions(__VA_ARGS__), HALVEX_##kind##_DESCRIBE(cls)},
const KnownRegister REGISTERS[] = {
#include "registers/RegisterTable.def"
};
#undef VDP_REGISTER
#undef HALVEX_PLAIN_DESCRIBE
#undef HALVEX_DECODED_DESCRIBE

// KnownRegisterAt and KnownRegisterNumbers use the constant as their bound on this array, so the
// two must agree.
static_assert(sizeof REGISTERS / sizeof REGISTERS[0] == KNOWN_REGISTER_COUNT,
              "the calculator knows twenty VDP registers");
} // namespace

const KnownRegister& KnownRegisterAt(int index)
{
    // The assert is gone in builds with NDEBUG, so callers must keep the index in range
    // themselves.
    assert(index >= 0 && index < KNOWN_REGISTER_COUNT);
    return REGISTERS[index];
}

// The pointer leads into the static array, so it stays valid and the caller does not free it.
const KnownRegister* FindKnownRegister(int number)
{
    for (const KnownRegister& reg : REGISTERS)
        if (reg.number == number)
            return &reg;
    return nullptr;
}

std::string RegisterLabel(const KnownRegister& reg)
{
    return HexText(static_cast<unsigned int>(reg.number), 2) + ": " + reg.title;
}

std::string DescribeRegister(int number, std::uint8_t value)
{
    const KnownRegister* reg = FindKnownRegister(number);
    // Both an unknown number and a row with a null describe pointer end in an empty string.
    return reg && reg->describe ? reg->describe(value) : std::string();
}

std::string KnownRegisterNumbers()
{
    std::string text;
    for (int index = 0; index < KNOWN_REGISTER_COUNT;)
    {
        // A run of consecutive numbers is written as its first and last.
        int last = index;
        while (last + 1 < KNOWN_REGISTER_COUNT && REGISTERS[last + 1].number == REGISTERS[last].number + 1)
            ++last;
        // Only the run that reaches the end of the table gets " or ". With the rows 00-05, 07,
        // 0A-0D and 0F-17, the runs start at indexes 0, 6, 7 and 11, and the last one ends at
        // index 19.
        if (index > 0)
            text += last + 1 == KNOWN_REGISTER_COUNT ? " or " : ", ";
        AppendHex(text, static_cast<unsigned int>(REGISTERS[index].number), 2);
        if (last > index)
        {
            text += "-";
            AppendHex(text, static_cast<unsigned int>(REGISTERS[last].number), 2);
        }
        // Continues after the run, which is why the loop header has no increment.
        index = last + 1;
    }
    return text;
}
