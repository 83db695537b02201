#include "readers/lists/RegisterLists.h"

#include "readers/lists/HexTokens.h"
#include "readers/TokenText.h"

RegisterListResult ReadTableList(const std::vector<std::string>& operands, std::istream& in)
{
    RegisterSet registers;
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
                      if (count == VDP_REGISTER_COUNT)
                      {
                          error.message = "the table has more than 24 bytes: expected 19 to 24, one for each "
                                          "register from 00";
                          bad = true;
                          return false;
                      }
                      registers.Set(count++, static_cast<std::uint8_t>(*value));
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
    return {registers, {}};
}

void ApplyWrites(const std::vector<RegisterWrite>& writes, RegisterSet& registers)
{
    for (const RegisterWrite& write : writes)
        registers.Write(write.word);
}

RegisterListResult ReadWriteList(const std::vector<std::string>& operands, std::istream& in)
{
    RegisterSet registers;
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
                          registers.Write(static_cast<std::uint16_t>(*value >> 16));
                      registers.Write(static_cast<std::uint16_t>(*value & 0xFFFFu));
                      return true;
                  });
    if (bad)
        return {std::nullopt, error};
    if (index == 0)
        return {std::nullopt, {0, {}, "no register writes: expected at least one, $8000 to $BFFF"}};
    return {registers, {}};
}
