// --encode: requests are parsed whole first, so that the order they are given in does not matter (the
// width changes which addresses the window and the sprites can take).
#include "LayoutRequest.h"

#include "Expression.h"
#include "TokenText.h"

#include <cstdio>
#include <algorithm>
#include <map>
#include <set>

namespace
{
std::string Hex4(unsigned int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "$%04X", n);
    return text;
}

struct TableRule
{
    const char* name;
    const char* what; // as the message says it
    int reg;
    unsigned int step32; // the address step in H32 and in H40
    unsigned int step40;
    int shift; // the register holds address >> shift
};

// Base registers and their steps: R02 and R04 bits by $2000, R03 by $800 ($1000 in H40), R05 by $200
// ($400 in H40), R0D by $400.
const TableRule TABLES[] = {
    {"plane_a", "plane A", 0x02, 0x2000, 0x2000, 10},
    {"plane_b", "plane B", 0x04, 0x2000, 0x2000, 13},
    {"window", "the window", 0x03, 0x800, 0x1000, 10},
    {"sprites", "the sprite table", 0x05, 0x200, 0x400, 9},
    {"hscroll", "the scroll table", 0x0D, 0x400, 0x400, 10},
};

class Encoder
{
public:
    bool Run(const std::vector<std::string>& requests)
    {
        for (const std::string& request : requests)
        {
            const size_t equals = request.find('=');
            if (equals == std::string::npos || equals == 0)
                return Fail("'" + Shown(request) + "': expected NAME=VALUE");
            const std::string name = request.substr(0, equals);
            if (!m_values.emplace(name, request.substr(equals + 1)).second)
                return Fail("'" + Shown(name) + "' is given twice");
        }
        m_bytes = DefaultRegisters();
        // The screen first: it decides the steps of the window's and the sprites' addresses.
        static const char* const ORDER[] = {
            "width",        "height",        "planes",           "hscroll_mode",
            "vscroll_mode", "interlace",     "shadow_highlight", "background",
            "hint",         "autoincrement", "display",          "vint",
            "hint_enable",  "dma",           "window_x",         "window_y"};
        for (const char* name : ORDER)
            if (!Apply(name))
                return false;
        for (const TableRule& table : TABLES)
            if (!ApplyTable(table))
                return false;
        for (const auto& [name, value] : m_values)
            if (!m_used.count(name))
                return Fail("unknown name '" + Shown(name) +
                            "': expected plane_a, plane_b, window, sprites, hscroll, width, height, planes, "
                            "hscroll_mode, vscroll_mode, interlace, shadow_highlight, background, hint, "
                            "autoincrement, display, vint, hint_enable, dma, window_x or window_y");
        return true;
    }

    const std::array<std::uint8_t, REGISTER_BYTES>& Bytes() const { return m_bytes; }
    const std::string& Error() const { return m_error; }

private:
    bool Fail(std::string message)
    {
        m_error = "--encode " + std::move(message);
        return false;
    }

    bool Bad(const std::string& name, const std::string& value, const std::string& expected)
    {
        return Fail(Shown(name) + "=" + Shown(value) + ": expected " + expected);
    }

    void SetBits(int reg, unsigned int mask, unsigned int bits)
    {
        auto& byte = m_bytes[static_cast<size_t>(reg)];
        byte = static_cast<std::uint8_t>((byte & ~mask) | (bits & mask));
    }

    // One of `choices`; its index goes to `index`.
    bool Choice(const std::string& name, const std::string& value, std::initializer_list<const char*> choices,
                size_t& index)
    {
        index = 0;
        std::string list;
        for (const char* choice : choices)
        {
            if (value == choice)
                return true;
            list += (list.empty() ? "" : "|") + std::string(choice);
            ++index;
        }
        return Bad(name, value, list);
    }

    bool Number(const std::string& name, const std::string& value, unsigned int max, unsigned int& number)
    {
        const std::optional<std::uint32_t> parsed = ParseNumber(value, NumberSyntax::Assembler);
        if (!parsed || *parsed > max)
            return Bad(name, value, "a number from 0 to " + std::to_string(max));
        number = *parsed;
        return true;
    }

    bool Apply(const std::string& name)
    {
        const auto found = m_values.find(name);
        if (found == m_values.end())
            return true;
        m_used.insert(name);
        const std::string& value = found->second;
        size_t index = 0;
        unsigned int number = 0;
        if (name == "width")
        {
            if (!Choice(name, value, {"32", "40"}, index))
                return false;
            SetBits(0x0C, 0x81, index ? 0x81 : 0);
        }
        else if (name == "height")
        {
            if (!Choice(name, value, {"28", "30"}, index))
                return false;
            SetBits(0x01, 0x08, index ? 0x08 : 0);
        }
        else if (name == "planes")
            return ApplyPlanes(name, value);
        else if (name == "hscroll_mode")
        {
            if (!Choice(name, value, {"full", "cell", "line"}, index))
                return false;
            static const unsigned int MODES[] = {0, 2, 3};
            SetBits(0x0B, 0x03, MODES[index]);
        }
        else if (name == "vscroll_mode")
        {
            if (!Choice(name, value, {"full", "2-cell"}, index))
                return false;
            SetBits(0x0B, 0x04, index ? 0x04 : 0);
        }
        else if (name == "interlace")
        {
            if (!Choice(name, value, {"none", "normal", "double"}, index))
                return false;
            static const unsigned int MODES[] = {0, 2, 6};
            SetBits(0x0C, 0x06, MODES[index]);
        }
        else if (name == "background")
        {
            // Out-of-range stand-ins for what is not a number.
            const size_t colon = value.find(':');
            const std::uint32_t palette =
                ParseNumber(value.substr(0, colon), NumberSyntax::Assembler).value_or(4);
            const std::uint32_t colour =
                colon == std::string::npos
                    ? 16
                    : ParseNumber(value.substr(colon + 1), NumberSyntax::Assembler).value_or(16);
            if (palette > 3 || colour > 15)
                return Bad(name, value, "PALETTE:COLOUR, 0-3:0-15");
            m_bytes[0x07] = static_cast<std::uint8_t>(palette << 4 | colour);
        }
        else if (name == "hint" || name == "autoincrement")
        {
            if (!Number(name, value, 255, number))
                return false;
            m_bytes[name == "hint" ? 0x0A : 0x0F] = static_cast<std::uint8_t>(number);
        }
        else if (name == "window_x" || name == "window_y")
            return ApplyWindow(name, value);
        else
        {
            // The on/off switches: shadow/highlight R0C bit 3, display R01 bit 6, V-interrupt R01 bit 5,
            // H-interrupt R00 bit 4, DMA R01 bit 4.
            static const std::map<std::string, std::pair<int, unsigned int>> SWITCHES = {
                {"shadow_highlight", {0x0C, 0x08}},
                {"display", {0x01, 0x40}},
                {"vint", {0x01, 0x20}},
                {"hint_enable", {0x00, 0x10}},
                {"dma", {0x01, 0x10}}};
            const auto& [reg, bit] = SWITCHES.at(name);
            if (!Choice(name, value, {"off", "on"}, index))
                return false;
            SetBits(reg, bit, index ? bit : 0);
        }
        return true;
    }

    bool ApplyPlanes(const std::string& name, const std::string& value)
    {
        const size_t x = value.find('x');
        auto code = [](const std::string& cells) -> int
        {
            if (cells == "32")
                return 0;
            if (cells == "64")
                return 1;
            if (cells == "128")
                return 3;
            return -1;
        };
        const int width = x == std::string::npos ? -1 : code(value.substr(0, x));
        const int height = x == std::string::npos ? -1 : code(value.substr(x + 1));
        static const int CELLS[] = {32, 64, 0, 128};
        if (width < 0 || height < 0 || CELLS[width] * CELLS[height] > 4096)
            return Bad(name, value, "WxH of 32, 64 or 128 cells each, at most 4096 cells");
        m_bytes[0x10] = static_cast<std::uint8_t>(height << 4 | width);
        return true;
    }

    bool ApplyWindow(const std::string& name, const std::string& value)
    {
        const bool x = name == "window_x";
        const size_t colon = value.find(':');
        const std::string side = value.substr(0, colon);
        // 32 stands for no number: out of range like any other bad position.
        const std::uint32_t position =
            colon == std::string::npos
                ? 32
                : ParseNumber(value.substr(colon + 1), NumberSyntax::Assembler).value_or(32);
        const char* toward = x ? "right" : "down";
        if ((side != (x ? "left" : "up") && side != toward) || position > 31)
            return Bad(name, value,
                       x ? "left:N or right:N, N from 0 to 31 (2 cells a unit)"
                         : "up:N or down:N, N from 0 to 31 (8 lines a unit)");
        m_bytes[x ? 0x11 : 0x12] = static_cast<std::uint8_t>((side == toward ? 0x80u : 0u) | position);
        return true;
    }

    bool ApplyTable(const TableRule& table)
    {
        const auto found = m_values.find(table.name);
        if (found == m_values.end())
            return true;
        m_used.insert(table.name);
        const std::string& value = found->second;
        const std::optional<std::uint32_t> address = ParseNumber(value, NumberSyntax::Assembler);
        if (!address)
            return Bad(table.name, value, "a video memory address ($C000, 0xC000 or 49152)");
        const bool h40 = (m_bytes[0x0C] & 0x01) != 0;
        const unsigned int step = h40 ? table.step40 : table.step32;
        if (*address > 0xFFFF || *address % step != 0)
        {
            std::string nearest;
            const unsigned int below = std::min(*address, 0x10000u - step) / step * step;
            nearest = Hex4(below);
            if (*address < 0x10000u - step && below != *address)
                nearest += " or " + Hex4(below + step);
            return Fail(Shown(table.name) + "=" + Shown(value) + ": " + table.what +
                        " starts on a multiple of " + Hex4(step) +
                        (h40 && table.step40 != table.step32 ? " in H40" : "") +
                        (*address > 0xFFFF ? " within $FFFF" : "") + "; " + nearest);
        }
        m_bytes[static_cast<size_t>(table.reg)] = static_cast<std::uint8_t>(*address >> table.shift);
        return true;
    }

    std::map<std::string, std::string> m_values;
    std::set<std::string> m_used;
    std::array<std::uint8_t, REGISTER_BYTES> m_bytes{};
    std::string m_error;
};
} // namespace

std::array<std::uint8_t, REGISTER_BYTES> DefaultRegisters()
{
    return {0x04, 0x64, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
            0x81, 0x37, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

RegisterListResult EncodeLayout(const std::vector<std::string>& requests)
{
    Encoder encoder;
    if (!encoder.Run(requests))
        return {std::nullopt, {0, {}, encoder.Error()}};
    RegisterBytes registers;
    registers.bytes = encoder.Bytes();
    return {registers, {}};
}
