// The twenty VDP registers the calculator knows, in plain text: each one's number, title and bit
// captions from the register table, and what a value of it means. The window's descriptors, the
// command line and the pictures all read these; none of it needs the toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct KnownRegister
{
    int number;
    const char* title;
    std::array<const char*, 8> captions;         // bit 7 first, the order of the rows on screen
    std::string (*describe)(std::uint8_t value); // null for a register without a description
};

// How many registers the table lists.
constexpr int KNOWN_REGISTER_COUNT = 20;

// The register at a position of the register list, 0 to KNOWN_REGISTER_COUNT - 1.
const KnownRegister& KnownRegisterAt(int index);

// The register with a VDP register number, or null for a number the calculator does not know.
const KnownRegister* FindKnownRegister(int number);

// "0A: H Interrupt Register": the number in capital hexadecimal, then the title.
std::string RegisterLabel(const KnownRegister& reg);

// What the VDP makes of a value of the register with that number: lines joined by a line feed, none at
// the end; empty for a register without a description (00, 01) or a number the calculator does not know.
std::string DescribeRegister(int number, std::uint8_t value);

// The known register numbers as ranges in capital hexadecimal: "00-05, 07, 0A-0D or 0F-17".
std::string KnownRegisterNumbers();
