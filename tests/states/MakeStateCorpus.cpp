// Writes the save states made by the emulators' layouts (Genesis Plus GX bare, in RZIP, in RASTATE;
// a small Mednafen state, bare and gzip-compressed, and Mednafen states with a variable twice and with
// preview dimensions whose product passes 64 bits) into a folder, for the fuzzer's corpus.
// Usage: make_state_corpus FOLDER
#include "tests/readers/StateFixtures.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_state_corpus FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::pair<std::string, std::string>> twice = fixtures::MednafenVdp();
    twice.push_back(twice.front());
    // 3062868337 by 2007583422 pixels of 3 bytes: 2^64 + 26 bytes.
    std::string overflow = fixtures::MednafenState(fixtures::MednafenVdp());
    for (const auto& [offset, value] : {std::pair<size_t, std::uint32_t>{24, 3062868337u}, {28, 2007583422u}})
        for (size_t i = 0; i < 4; ++i)
            overflow[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    const std::pair<const char*, std::string> states[] = {
        {"genesis-plus-gx.gp0", fixtures::GenesisPlusGxState()},
        {"genesis-plus-gx.rzip", fixtures::Rzip(fixtures::GenesisPlusGxState(), 16384)},
        {"genesis-plus-gx.rastate", fixtures::Rzip(fixtures::RaState(fixtures::GenesisPlusGxState()))},
        {"mednafen.mc0", fixtures::MednafenState(fixtures::MednafenVdp())},
        {"mednafen-gzip.mc0", fixtures::Gzip(fixtures::MednafenState(fixtures::MednafenVdp()))},
        {"mednafen-variable-twice.mc0", fixtures::MednafenState(twice)},
        {"mednafen-preview-overflow.mc0", overflow},
    };
    for (const auto& [name, data] : states)
    {
        std::ofstream file(folder + "/" + name, std::ios::binary);
        file << data;
        if (!file)
        {
            std::cerr << "make_state_corpus: cannot write " << folder << "/" << name << '\n';
            return 1;
        }
    }
    return 0;
}
