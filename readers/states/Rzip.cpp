#include "readers/states/Rzip.h"

#include "readers/states/Gzip.h"

#include <zlib.h>

#include <cstdint>

namespace
{
const std::string_view MAGIC("#RZIPv\x01#", 8);
constexpr size_t HEADER_SIZE = 20;
constexpr size_t CHUNK_HEADER_SIZE = 4;

std::uint64_t LittleEndian(std::string_view data, size_t offset, size_t size)
{
    std::uint64_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(data[offset + i]);
    return value;
}

// Inflates one zlib stream into `out`, no more than `room` bytes of it.
bool InflateChunk(std::string_view chunk, size_t room, std::string& out, std::string& error)
{
    return InflateStream(chunk, MAX_WBITS, room, out,
                         {"a chunk inflates past its size", "a chunk is not a whole zlib stream",
                          "a chunk is not a whole zlib stream"},
                         error);
}
} // namespace

bool IsRzip(std::string_view data)
{
    return data.substr(0, MAGIC.size()) == MAGIC;
}

bool IsRaState(std::string_view data)
{
    return data.substr(0, 7) == "RASTATE";
}

bool InflateRzip(std::string_view data, size_t limit, std::string& out, std::string& error)
{
    if (data.size() < HEADER_SIZE)
    {
        error = "the RZIP header is cut short";
        return false;
    }
    const std::uint64_t chunkSize = LittleEndian(data, 8, 4);
    const std::uint64_t total = LittleEndian(data, 12, 8);
    if (chunkSize == 0 || total > limit)
    {
        error = "the RZIP header claims " + std::to_string(total) + " bytes in chunks of " +
                std::to_string(chunkSize) + ": no state is that large";
        return false;
    }
    out.clear();
    size_t offset = HEADER_SIZE;
    while (out.size() < total)
    {
        if (data.size() - offset < CHUNK_HEADER_SIZE)
        {
            error = "the RZIP stream ends before its " + std::to_string(total) + " bytes";
            return false;
        }
        const std::uint64_t compressed = LittleEndian(data, offset, CHUNK_HEADER_SIZE);
        offset += CHUNK_HEADER_SIZE;
        if (compressed > data.size() - offset)
        {
            error = "an RZIP chunk claims " + std::to_string(compressed) + " bytes, past the end of the file";
            return false;
        }
        const size_t room = static_cast<size_t>(std::min<std::uint64_t>(chunkSize, total - out.size()));
        if (!InflateChunk(data.substr(offset, static_cast<size_t>(compressed)), room, out, error))
        {
            error = "the RZIP stream is broken: " + error;
            return false;
        }
        offset += static_cast<size_t>(compressed);
    }
    return true;
}
