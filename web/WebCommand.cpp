// The page's way into vdpdecode: runs one command line kept in the in-memory file system and leaves
// what it printed there, so that the browser gets exactly the command's own texts.
#include "cli/DecodeCommand.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const ARGUMENTS_FILE = "/cmd/args";
const char* const OUTPUT_FILE = "/cmd/stdout";
const char* const ERROR_FILE = "/cmd/stderr";

// The arguments the page wrote: each ends with a NUL byte, since none of them can hold one.
std::vector<std::string> ReadArguments()
{
    std::ifstream file(ARGUMENTS_FILE, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string::size_type start = 0;
    for (std::string::size_type end = text.find('\0'); end != std::string::npos; end = text.find('\0', start))
    {
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

void WriteText(const char* path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}
} // namespace

// Runs the arguments in /cmd/args as vdpdecode would (standard input is empty: the page passes files),
// writes standard output to /cmd/stdout and standard error to /cmd/stderr, and returns the exit status.
extern "C" __attribute__((used)) int HalvexRunCommand()
{
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    const int status = RunDecodeCommand(ReadArguments(), input, output, errors);
    WriteText(OUTPUT_FILE, output.str());
    WriteText(ERROR_FILE, errors.str());
    return status;
}
