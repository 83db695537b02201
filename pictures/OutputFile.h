// Writing an output file without harm to what its path names: a new or ordinary file is replaced whole
// (written beside it, then renamed over it), anything else is written where it stands.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Writes `path` with `write`, which returns false with `why` set when it cannot write its data.
// A path that does not exist, or names a regular file with no other hard link, gets a file written
// beside it and renamed over it, so that a failed write leaves the old file as it was. Anything else
// is opened and written in place, as a shell's `>` does: a device (/dev/stdout) or a FIFO gets the
// bytes, a symbolic link is written through to what it points to and stays a link, and a file with
// other hard links keeps them, all seeing the new contents. False, with `error` set, on failure.
bool WriteOutputFile(const std::string& path,
                     const std::function<bool(std::FILE* file, std::string& why)>& write, std::string& error);
