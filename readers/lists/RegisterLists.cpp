#include "readers/lists/RegisterLists.h"

#include "readers/lists/HexTokens.h"
#include "readers/TokenText.h"

#include <algorithm>

RegisterListResult ReadTableList(const std::vector<std::string>& operands, std::istream& in)
{
    RegisterBytes registers;
    int count = 0;
    ReadError error;
    bool bad = false;
    ReadHexTokens(operands, in,
                  [&](const std::string& token)
                  {
                      const std::optional<std::uint32_t> value = ParseHex(token, 0xFF);
                      if (!value)
                      {
                          error.message = "table byte " + std::to_string(count + 1) + " '" + Shown(token) +
                                          "': expected a byte in hexadecimal, 00 to FF";
                          bad = true;
                          return false;
                      }
                      // Stop at the first byte too many: the rest of a long input is not read.
                      if (count == REGISTER_BYTES)
                      {
                          error.message = "the table has more than 24 bytes: expected 19 to 24, one for each "
                                          "register from 00";
                          bad = true;
                          return false;
                      }
                      registers.bytes[static_cast<size_t>(count++)] = static_cast<std::uint8_t>(*value);
                      return true;
                  });
    if (bad)
        return {std::nullopt, error};
    if (count < SOURCE_TABLE_MIN)
        return {std::nullopt,
                {0,
                 {},
                 "the table has " + std::to_string(count) +
                     " bytes: expected 19 to 24, one for each register from 00"}};
    registers.given = count;
    return {registers, {}};
}

namespace
{
void ApplyWrite(std::uint16_t word, RegisterBytes& registers)
{
    // A register write is 10 in the top two bits, the register in bits 12..8, the value in 7..0.
    const int reg = word >> 8 & 0x1F;
    registers.fromWrites = true;
    if (reg < REGISTER_BYTES)
    {
        registers.bytes[static_cast<size_t>(reg)] = static_cast<std::uint8_t>(word & 0xFFu);
        registers.written[static_cast<size_t>(reg)] = true;
    }
    // Each register once: the finding names the register, and a long run of writes to it must not
    // grow a list the size of the input.
    else if (std::find(registers.unknownWrites.begin(), registers.unknownWrites.end(), reg) ==
             registers.unknownWrites.end())
        registers.unknownWrites.push_back(reg);
}
} // namespace

void ApplyWrites(const std::vector<RegisterWrite>& writes, RegisterBytes& registers)
{
    for (const RegisterWrite& write : writes)
        ApplyWrite(write.word, registers);
}

RegisterListResult ReadWriteList(const std::vector<std::string>& operands, std::istream& in)
{
    RegisterBytes registers;
    ReadError error;
    bool bad = false;
    std::uint64_t index = 0; // a stream of writes has no length limit: no count of them may overflow
    auto isWrite = [](std::uint32_t word) { return (word & 0xC000u) == 0x8000u; };
    ReadHexTokens(operands, in,
                  [&](const std::string& token)
                  {
                      ++index;
                      size_t digits = 0;
                      const std::optional<std::uint32_t> value = ParseHex(token, 0xFFFFFFFFu, &digits);
                      // Up to four digits are one word; five to eight, a long word of two writes.
                      const bool ok = value && digits <= 8 &&
                                      (digits <= 4 ? isWrite(*value)
                                                   : isWrite(*value >> 16) && isWrite(*value & 0xFFFFu));
                      if (!ok)
                      {
                          error.message =
                              "write " + std::to_string(index) + " '" + Shown(token) +
                              "': expected a register write in hexadecimal, $8000 to $BFFF, or two "
                              "of them as one long word";
                          bad = true;
                          return false;
                      }
                      // Applied as they come, so that a long input is not held.
                      if (digits > 4)
                          ApplyWrite(static_cast<std::uint16_t>(*value >> 16), registers);
                      ApplyWrite(static_cast<std::uint16_t>(*value & 0xFFFFu), registers);
                      return true;
                  });
    if (bad)
        return {std::nullopt, error};
    if (index == 0)
        return {std::nullopt, {0, {}, "no register writes: expected at least one, $8000 to $BFFF"}};
    return {registers, {}};
}
