// Runs a built program with arguments and standard input, and collects what it printed.
#include "RunProgram.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string TempFile(const std::string& contents)
{
    char name[] = "/tmp/halvex-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    if (!contents.empty() && write(fd, contents.data(), contents.size()) < 0)
        std::perror("write");
    close(fd);
    return name;
}

std::string ReadAndRemove(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::remove(name.c_str());
    return text.str();
}
} // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, Output output)
{
    const std::string inName = TempFile(input);
    const std::string outName = TempFile({});
    const std::string errName = TempFile({});

    ProgramResult result;
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The child: standard streams from and to the files, then the program.
        // Standard error first: closing standard output would otherwise free descriptor 1 for it.
        dup2(open(inName.c_str(), O_RDONLY), STDIN_FILENO);
        dup2(open(errName.c_str(), O_WRONLY | O_TRUNC), STDERR_FILENO);
        if (output == Output::Captured)
            dup2(open(outName.c_str(), O_WRONLY | O_TRUNC), STDOUT_FILENO);
        else if (output == Output::DevFull)
            dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
        else
            close(STDOUT_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
    {
        result.exitCode = WEXITSTATUS(status);
        result.maxResidentKiB = usage.ru_maxrss;
    }
    std::remove(inName.c_str());
    result.out = ReadAndRemove(outName);
    result.err = ReadAndRemove(errName);
    return result;
}
