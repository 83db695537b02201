#include "readers/states/Gzip.h"

#include <zlib.h>

#include <climits>

bool IsGzip(std::string_view data)
{
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F &&
           static_cast<unsigned char>(data[1]) == 0x8B;
}

bool InflateStream(std::string_view data, int windowBits, size_t room, std::string& out,
                   const InflateMessages& messages, std::string& error)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
    {
        error = "zlib could not start";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        if (produced > room)
        {
            inflateEnd(&stream);
            error = messages.tooLarge;
            return false;
        }
        room -= produced;
        out.append(buffer, produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the input ended before the stream's end
    }
    inflateEnd(&stream);
    if (status == Z_STREAM_END)
        return true;
    error = status == Z_BUF_ERROR ? messages.cutShort : messages.broken;
    return false;
}

bool InflateGzip(std::string_view data, size_t limit, std::string& out, std::string& error)
{
    if (data.size() > UINT_MAX)
    {
        error = "the gzip stream is larger than any state";
        return false;
    }
    out.clear();
    // 16 + 15: a gzip wrapper, the largest window.
    return InflateStream(data, 16 + MAX_WBITS, limit, out,
                         {"the gzip stream inflates past " + std::to_string(limit / (1024 * 1024)) +
                              " MiB: no state is that large",
                          "the gzip stream is cut short", "the gzip stream is broken"},
                         error);
}
