// Runs the functions of a C file as the 68000 would, from the functions nothing else calls, with the
// values the file gives and every way a value it cannot know could go, and says where each VDP register
// ends.
#pragma once

#include "readers/source/CPreprocessor.h"
#include "readers/source/SourceRegisters.h"
#include "readers/source/SourceText.h"
#include "readers/source/SymbolTable.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The code of the file after the preprocessor: each line that is compiled with its number.
using CodeLines = std::vector<std::pair<int, std::string>>;

struct CProgramResult
{
    bool ran = false; // false: the file defines no function to run, or one the reader cannot parse
    std::string why;  // why it did not run, when a function could not be parsed
    int whyLine = 0;
    std::vector<RegisterWrite> writes;
    RegisterSet ends;
    std::vector<UncertainRegister> uncertain;
    bool failed = false; // a refusal: `error` says why
    ReadError error;
};

// Runs `code`; notes of what was not followed go to `notes`, each once, in the order they are made.
CProgramResult RunCProgram(const CodeLines& code, const CPreprocessor& preprocessor,
                           const SymbolTable& symbols, const SourceOptions& options,
                           std::vector<SourceNote>& notes);

// How many statements and expressions all the paths together may run: far past any set-up code, and
// a program's endless main loop is cut here if it does not settle.
constexpr long C_STEP_LIMIT = 8'000'000;
// How many of them one way through the code may run: a loop that never ends is cut here.
constexpr long C_PATH_STEP_LIMIT = 1'000'000;
// How many times a loop whose condition is not known here is run on one way through it: each time it
// may also end, so that the ways that end after fewer turns are run as well.
constexpr int C_UNKNOWN_LOOP_TURNS = 4;
// How many ways through one function are run: each value the file cannot know doubles them.
constexpr int C_PATH_LIMIT = 256;
// How deep calls may nest.
constexpr int C_CALL_DEPTH_LIMIT = 64;
