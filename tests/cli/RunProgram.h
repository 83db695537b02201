// Runs a built program with arguments and standard input, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ProgramResult
{
    int exitCode = -1;
    std::string out;         // standard output, with Windows' CRLF line ends read as LF
    std::string err;         // standard error, likewise
    std::string rawOut;      // standard output byte for byte
    long maxResidentKiB = 0; // the program's peak resident memory (see RunProgramFromFile)
};

// Where the program's standard output goes.
enum class Output
{
    Captured, // into ProgramResult::out
    DevFull,  // /dev/full: every write fails with "No space left on device" (not on Windows)
    Closed,   // no standard output at all (not on Windows)
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, Output output = Output::Captured);

// The same with standard input read from a file, for an input too large to hold here. The peak memory
// is the program's own: on Windows its peak working set, elsewhere measured by peak_memory, a small
// process that starts it (started straight from here, it would be charged with what this one holds).
ProgramResult RunProgramFromFile(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& inputFile, Output output = Output::Captured);

// A new, unused file name in the system's temporary folder.
std::string TempFileName();
