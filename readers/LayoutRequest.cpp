// --encode: requests are parsed whole first, so that the order they are given in does not matter (the
// width changes which addresses the window and the sprites can take); the register values they give
// are the model's (LayoutEncoder).
#include "readers/LayoutRequest.h"

#include "readers/source/Expression.h"
#include "readers/TokenText.h"
#include "registers/NumberText.h"

#include <algorithm>
#include <map>
#include <iterator>
#include <set>

namespace
{
struct TableName
{
    const char* name;
    const char* what; // as the message says it
};

// In the order of VDPSetup::Table.
const TableName TABLES[] = {
    {"plane_a", "plane A"},          {"plane_b", "plane B"},          {"window", "the window"},
    {"sprites", "the sprite table"}, {"hscroll", "the scroll table"},
};

// Reads the requests into the settings the encoder takes; the register values are the model's.
class RequestReader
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
        static const char* const ORDER[] = {
            "width",        "height",        "planes",           "hscroll_mode",
            "vscroll_mode", "interlace",     "shadow_highlight", "background",
            "hint",         "autoincrement", "display",          "vint",
            "hint_enable",  "dma",           "window_x",         "window_y"};
        for (const char* name : ORDER)
            if (!Apply(name))
                return false;
        for (size_t index = 0; index < std::size(TABLES); ++index)
            if (!ReadTable(index))
                return false;
        const LayoutEncoding encoding = EncodeLayoutSettings(m_settings);
        if (!encoding.ok)
            return AddressRefused(encoding);
        m_bytes = encoding.registers;
        for (const auto& [name, value] : m_values)
            if (!m_used.count(name))
                return Fail("unknown name '" + Shown(name) +
                            "': expected plane_a, plane_b, window, sprites, hscroll, width, height, planes, "
                            "hscroll_mode, vscroll_mode, interlace, shadow_highlight, background, hint, "
                            "autoincrement, display, vint, hint_enable, dma, window_x or window_y");
        return true;
    }

    const VDPSetup::Bytes& Bytes() const { return m_bytes; }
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
        using HScrollMode = VDPSetup::HScrollMode;
        using Interlace = VDPSetup::Interlace;
        const auto found = m_values.find(name);
        if (found == m_values.end())
            return true;
        m_used.insert(name);
        const std::string& value = found->second;
        size_t index = 0;
        unsigned int number = 0;
        if (name == "width" || name == "height")
        {
            if (!Choice(name, value,
                        name == "width" ? std::initializer_list<const char*>{"32", "40"}
                                        : std::initializer_list<const char*>{"28", "30"},
                        index))
                return false;
            (name == "width" ? m_settings.h40 : m_settings.v30) = index != 0;
        }
        else if (name == "planes")
            return ApplyPlanes(name, value);
        else if (name == "hscroll_mode")
        {
            if (!Choice(name, value, {"full", "cell", "line"}, index))
                return false;
            static const HScrollMode MODES[] = {HScrollMode::Full, HScrollMode::Cell, HScrollMode::Line};
            m_settings.hscroll = MODES[index];
        }
        else if (name == "vscroll_mode")
        {
            if (!Choice(name, value, {"full", "2-cell"}, index))
                return false;
            m_settings.vscroll = index ? VDPSetup::VScrollMode::TwoCell : VDPSetup::VScrollMode::Full;
        }
        else if (name == "interlace")
        {
            if (!Choice(name, value, {"none", "normal", "double"}, index))
                return false;
            static const Interlace MODES[] = {Interlace::None, Interlace::Normal, Interlace::Double};
            m_settings.interlace = MODES[index];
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
            m_settings.background = {palette, colour};
        }
        else if (name == "hint" || name == "autoincrement")
        {
            if (!Number(name, value, 255, number))
                return false;
            (name == "hint" ? m_settings.hint : m_settings.autoincrement) = static_cast<std::uint8_t>(number);
        }
        else if (name == "window_x" || name == "window_y")
            return ApplyWindow(name, value);
        else
        {
            static const std::map<std::string, std::optional<bool> LayoutSettings::*> SWITCHES = {
                {"shadow_highlight", &LayoutSettings::shadowHighlight},
                {"display", &LayoutSettings::display},
                {"vint", &LayoutSettings::vint},
                {"hint_enable", &LayoutSettings::hintEnable},
                {"dma", &LayoutSettings::dma}};
            if (!Choice(name, value, {"off", "on"}, index))
                return false;
            m_settings.*SWITCHES.at(name) = index != 0;
        }
        return true;
    }

    bool ApplyPlanes(const std::string& name, const std::string& value)
    {
        const size_t x = value.find('x');
        auto cells = [](const std::string& text) -> int {
            return text == "32" ? 32 : text == "64" ? 64 : text == "128" ? 128 : 0;
        };
        const int width = x == std::string::npos ? 0 : cells(value.substr(0, x));
        const int height = x == std::string::npos ? 0 : cells(value.substr(x + 1));
        if (width == 0 || height == 0 || width * height > 4096)
            return Bad(name, value, "WxH of 32, 64 or 128 cells each, at most 4096 cells");
        m_settings.planeCells = {width, height};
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
        (x ? m_settings.windowX : m_settings.windowY) = LayoutSettings::WindowEdge{side == toward, position};
        return true;
    }

    bool ReadTable(size_t index)
    {
        const TableName& table = TABLES[index];
        const auto found = m_values.find(table.name);
        if (found == m_values.end())
            return true;
        m_used.insert(table.name);
        const std::optional<std::uint32_t> address = ParseNumber(found->second, NumberSyntax::Assembler);
        if (!address)
            return Bad(table.name, found->second, "a video memory address ($C000, 0xC000 or 49152)");
        m_settings.tables[index] = *address;
        return true;
    }

    // The message for an address the hardware cannot express names the nearest ones it can.
    bool AddressRefused(const LayoutEncoding& encoding)
    {
        const size_t index = static_cast<size_t>(encoding.table);
        const TableName& table = TABLES[index];
        const unsigned int address = *m_settings.tables[index];
        const unsigned int step = encoding.step;
        const bool h40 = m_settings.h40.value_or((DefaultRegisters()[0x0C] & 0x01) != 0);
        const unsigned int below = std::min(address, 0x10000u - step) / step * step;
        std::string nearest = DollarHex(below, 4);
        if (address < 0x10000u - step && below != address)
            nearest += " or " + DollarHex(below + step, 4);
        return Fail(Shown(table.name) + "=" + Shown(m_values.at(table.name)) + ": " + table.what +
                    " starts on a multiple of " + DollarHex(step, 4) +
                    (h40 && AddressStep(encoding.table, true) != AddressStep(encoding.table, false)
                         ? " in H40"
                         : "") +
                    (address > 0xFFFF ? " within $FFFF" : "") + "; " + nearest);
    }

    std::map<std::string, std::string> m_values;
    std::set<std::string> m_used;
    LayoutSettings m_settings;
    VDPSetup::Bytes m_bytes{};
    std::string m_error;
};
} // namespace

RegisterListResult EncodeLayout(const std::vector<std::string>& requests)
{
    RequestReader reader;
    if (!reader.Run(requests))
        return {std::nullopt, {0, {}, reader.Error()}};
    return {RegisterSet::Whole(reader.Bytes()), {}};
}
