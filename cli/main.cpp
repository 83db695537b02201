// vdpdecode: decodes VDP register values from the command line, with the window program's texts.
#include "DecodeCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunDecodeCommand(args, std::cin, std::cout, std::cerr);
}
