// Runs a program and writes its peak resident memory, in KiB, to a file. A program started straight
// from a large process (a test program, larger still under the sanitizers) is charged at its start
// with what that process held; started from this small one, the figure is the program's own.
// Usage: peak_memory FILE PROGRAM [ARGUMENT...]   Ends as the program ended, with its status or signal.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const pid_t pid = fork();
    if (pid == 0)
    {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 127;
    if (std::FILE* file = std::fopen(argv[1], "w"))
    {
        std::fprintf(file, "%ld\n", usage.ru_maxrss);
        std::fclose(file);
    }
    if (WIFSIGNALED(status))
    {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
