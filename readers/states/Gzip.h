// gzip streams, as Mednafen compresses its states by default: the magic bytes $1F $8B, inflated with
// zlib up to a limit, so that a small file that claims to be a huge state is refused.
#pragma once

#include <string>
#include <string_view>

bool IsGzip(std::string_view data);

// What a reader says when a zlib stream it inflates is not whole.
struct InflateMessages
{
    std::string tooLarge; // the stream inflates past the room given
    std::string cutShort; // the input ended before the stream's end
    std::string broken;   // the data is not a valid stream
};

// Inflates one zlib stream of `data`, its wrapper told by `windowBits` as zlib's inflateInit2 takes it,
// appending at most `room` bytes to `out`; when the stream is not whole returns false with the reason
// in `error`.
bool InflateStream(std::string_view data, int windowBits, size_t room, std::string& out,
                   const InflateMessages& messages, std::string& error);

// Inflates the first gzip member of `data` into `out`, at most `limit` bytes; on a broken stream or
// one that inflates past the limit returns false with the reason in `error`.
bool InflateGzip(std::string_view data, size_t limit, std::string& out, std::string& error);
