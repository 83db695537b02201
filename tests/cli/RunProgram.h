// Runs a built program with arguments and standard input, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ProgramResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
    long maxResidentKiB = 0; // the program's peak resident memory
};

// Where the program's standard output goes.
enum class Output
{
    Captured, // into ProgramResult::out
    DevFull,  // /dev/full: every write fails with "No space left on device"
    Closed,   // no standard output at all
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, Output output = Output::Captured);
