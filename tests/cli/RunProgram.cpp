// Runs a built program with arguments and standard input, and collects what it printed.
#include "RunProgram.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
    ProgramResult result = RunProgramFromFile(program, args, inName, output);
    std::remove(inName.c_str());
    return result;
}

ProgramResult RunProgramFromFile(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& inName, Output output)
{
    const std::string outName = TempFile({});
    const std::string errName = TempFile({});

    // Standard error is set up first: closing standard output would otherwise free descriptor 1 for it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inName.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errName.c_str(), O_WRONLY | O_TRUNC, 0);
    if (output == Output::Captured)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outName.c_str(), O_WRONLY | O_TRUNC, 0);
    else if (output == Output::DevFull)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    ProgramResult result;
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
    {
        result.exitCode = WEXITSTATUS(status);
        result.maxResidentKiB = usage.ru_maxrss;
    }
    result.out = ReadAndRemove(outName);
    result.err = ReadAndRemove(errName);
    return result;
}
