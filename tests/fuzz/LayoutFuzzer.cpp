// libFuzzer's entry into --encode's requests: the input is split into requests at line ends, as the
// arguments would give them, and encoded as the program does.
#include "readers/LayoutRequest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> requests(1);
    for (std::size_t i = 0; i < size; ++i)
    {
        const char c = static_cast<char>(data[i]);
        if (c == '\n')
            requests.emplace_back();
        else
            requests.back() += c;
    }
    const RegisterListResult result = EncodeLayout(requests);
    // Either the registers or an error with a message, never neither.
    if (!result.registers && result.error.message.empty())
        __builtin_trap();
    return 0;
}
