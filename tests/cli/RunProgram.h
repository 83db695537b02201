// Runs a built program with arguments and standard input, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ProgramResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {});
