// A register set as every input gives it and every output reads it: a value for each register
// number 0 to 23, which of them an input set, which were written with no single value, and the writes
// to numbers 24 to 31, which hold nothing. Inputs compose over it in order: a register keeps its value
// until a later input sets it.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

// The register numbers a set holds: 0 to 23 ($00-$17); 24 to 31 are written to but do not exist.
constexpr int VDP_REGISTER_COUNT = 24;

struct RegisterSet
{
    using Values = std::array<std::uint8_t, VDP_REGISTER_COUNT>;
    // Which registers an input set: a set-up block that writes a few says nothing of the others.
    using Flags = std::bitset<VDP_REGISTER_COUNT>;

    Values values{};
    Flags set;
    // Which registers were written but have no single value: code whose paths end with different
    // values, or that writes a value computed from what the input cannot know. Such a register is not
    // set (its value reads as 0) until a later input sets it.
    Flags uncertain;
    std::vector<int> unknownWrites; // numbers 24 to 31 written to, each once, in the order written

    // Every register set, as a table of 24 bytes or a save state gives them.
    static RegisterSet Whole(const Values& values = {})
    {
        RegisterSet whole;
        whole.values = values;
        whole.set.set();
        return whole;
    }

    bool IsSet(int reg) const { return set.test(static_cast<std::size_t>(reg)); }
    bool IsUncertain(int reg) const { return uncertain.test(static_cast<std::size_t>(reg)); }
    std::uint8_t operator[](int reg) const { return values[static_cast<std::size_t>(reg)]; }

    void Set(int reg, std::uint8_t value)
    {
        values[static_cast<std::size_t>(reg)] = value;
        set.set(static_cast<std::size_t>(reg));
        uncertain.reset(static_cast<std::size_t>(reg));
    }

    // Written, with no single value: whatever an earlier input gave the register is no longer known.
    void SetUncertain(int reg)
    {
        values[static_cast<std::size_t>(reg)] = 0;
        set.reset(static_cast<std::size_t>(reg));
        uncertain.set(static_cast<std::size_t>(reg));
    }

    // A command word $8000-$9FFF: register (word >> 8) & $1F gets word & $FF. A number past 23 is
    // kept once, so that a long run of writes to it does not grow the list with the input.
    void Write(std::uint16_t word)
    {
        const int reg = word >> 8 & 0x1F;
        if (reg < VDP_REGISTER_COUNT)
            Set(reg, static_cast<std::uint8_t>(word & 0xFFu));
        else
            NoteUnknownWrite(reg);
    }

    // Lays `layer` over this set: each register the layer set takes its value, each it left with no
    // single value loses the one it had, the others keep theirs.
    void Overlay(const RegisterSet& layer)
    {
        for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
            if (layer.IsSet(reg))
                Set(reg, layer[reg]);
            else if (layer.IsUncertain(reg))
                SetUncertain(reg);
        for (const int reg : layer.unknownWrites)
            NoteUnknownWrite(reg);
    }

private:
    void NoteUnknownWrite(int reg)
    {
        if (std::find(unknownWrites.begin(), unknownWrites.end(), reg) == unknownWrites.end())
            unknownWrites.push_back(reg);
    }
};
