// The command-line decoder: register values in, the calculator's own texts out.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit codes of the command.
enum DecodeExit
{
    DECODE_OK = 0,
    DECODE_FAILED = 1, // --check found an error, or the output could not be written
    DECODE_BAD_INPUT = 2,
};

// Runs one command line (without the program's name). Reads standard input only for "--table -" and
// "--writes -". On bad input it writes one line to `err`, nothing to `out`, and returns
// DECODE_BAD_INPUT.
int RunDecodeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err);
