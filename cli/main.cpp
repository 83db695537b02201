// vdpdecode: decodes VDP register values from the command line, with the window program's texts.
#include "cli/DecodeCommand.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef _WIN32
    // Standard input may be a save state: read it as the bytes it is, not as text whose CR LF pairs and
    // Ctrl-Z Windows would translate. The readers of text take CR LF line ends themselves.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    errno = 0;
    const int status = RunDecodeCommand(args, std::cin, std::cout, std::cerr);
    // Output that could not be written (a full disk, a closed pipe) must not pass for success.
    // --diff has flushed its output and said so already: its trouble status stands.
    if (!std::cout.flush())
    {
        if (status == DECODE_BAD_INPUT)
            return status;
        const int error = errno;
        std::cerr << "vdpdecode: cannot write the output: " << (error ? std::strerror(error) : "write error")
                  << '\n';
        return DECODE_FAILED;
    }
    return status;
}
