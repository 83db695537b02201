// Output files written in place or replaced whole, by what their path names.
#include "pictures/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace
{
// A name beside the target that no other writer is using: its directory, so that the rename stays on
// one file system.
std::string TemporaryName(const std::string& path)
{
    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned int>(random()));
    return path + suffix;
}

// Whether the file at `path` may be replaced by a new one: it does not exist, or it is a regular file
// that only this name holds.
bool MayReplace(const std::string& path)
{
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, code);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (code || status.type() != std::filesystem::file_type::regular)
        return false;
    const std::uintmax_t links = std::filesystem::hard_link_count(path, code);
    return !code && links == 1;
}

bool WriteAndClose(std::FILE* file, const std::string& path,
                   const std::function<bool(std::FILE* file, std::string& why)>& write, std::string& error)
{
    std::string why;
    const bool written = write(file, why);
    const bool flushed = written && std::fflush(file) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && flushed && closed)
        return true;
    error = "cannot write '" + path + "': " + (!written ? why : std::strerror(flushed ? errno : flushError));
    return false;
}
} // namespace

bool WriteOutputFile(const std::string& path,
                     const std::function<bool(std::FILE* file, std::string& why)>& write, std::string& error)
{
    if (!MayReplace(path))
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
        {
            error = "cannot write '" + path + "': " + std::strerror(errno);
            return false;
        }
        return WriteAndClose(file, path, write, error);
    }
    const std::string temporary = TemporaryName(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
    {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (!WriteAndClose(file, path, write, error))
    {
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
#ifdef _WIN32
    // Windows does not rename over an existing file.
    if (code && std::filesystem::remove(path, code))
        std::filesystem::rename(temporary, path, code);
#endif
    if (code)
    {
        error = "cannot write '" + path + "': " + code.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
