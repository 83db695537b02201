// Runs a built program with arguments and standard input, and collects what it printed: with
// posix_spawn on Linux, with CreateProcess on Windows (under Wine in this project's tests).
#include "tests/cli/RunProgram.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
// Starts a program with its standard streams tied to temporary files, waits for its end and then
// reads the files. RunProgram stores its input in a file and hands over to RunProgramFromFile,
// which creates the two output files, calls the platform's Run for the exit code and peak memory,
// then reads and removes them. With files in place of pipes, a program that prints a lot does not
// block on a reader. environ hands this process's environment to posix_spawn.
extern char** environ;
#endif

namespace
{
// The output files must exist before the run, as the POSIX Run opens them without O_CREAT. The
// unnamed stream closes at the end of its statement, so the contents are written out when the name
// is returned.
std::string WriteTempFile(const std::string& contents)
{
    const std::string name = TempFileName();
    std::ofstream(name, std::ios::binary) << contents;
    return name;
}

std::string ReadAndRemove(const std::string& name)
{
    std::string text;
    {
        // The inner block closes the stream before the removal, since Windows does not by default
        // delete a file that is open.
        std::ifstream file(name, std::ios::binary);
        std::ostringstream read;
        read << file.rdbuf();
        text = read.str();
    }
    std::remove(name.c_str());
    return text;
}

std::string WithoutCarriageReturns(const std::string& text)
{
#ifdef _WIN32
    // Drops a CR that stands before an LF and keeps others: a CR LF b CR becomes a LF b CR.
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lf += text[i];
    return lf;
#else
    return text;
#endif
}

#ifdef _WIN32
// One argument as the C runtime splits a Windows command line: quoted when it holds blanks or quotes
// or is empty, with backslashes doubled where a quote follows them.
std::string Quoted(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : arg)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        // Before a quote, a run of n backslashes becomes 2n + 1: the pairs read as n backslashes
        // and the last one escapes the quote. Before other characters the run stays as it is.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

HANDLE Inheritable(const std::string& name, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(name.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Run(const std::string& program, const std::vector<std::string>& args, const std::string& inName,
         const std::string& outName, const std::string& errName, Output output, ProgramResult& result)
{
    std::string commandLine = Quoted(program);
    for (const std::string& arg : args)
        commandLine += " " + Quoted(arg);

    // Writing to a full device or to no output at all cannot be staged on Windows; the tests that
    // need them skip there, and such a run is never started.
    if (output != Output::Captured)
        return;
    const HANDLE in = Inheritable(inName, false);
    const HANDLE out = Inheritable(outName, true);
    const HANDLE err = Inheritable(errName, true);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below are ignored. They must also be inheritable, and
    // CreateProcessA must be told to pass handles on.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &process))
    {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code))
            result.exitCode = static_cast<int>(code);
        PROCESS_MEMORY_COUNTERS memory{};
        if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
            result.maxResidentKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
}
#else
// Leaves exitCode at -1 when the start fails or a signal ends the program, as peak_memory then
// raises that signal on itself. A program that cannot be executed shows as exit code 127.
void Run(const std::string& program, const std::vector<std::string>& args, const std::string& inName,
         const std::string& outName, const std::string& errName, Output output, ProgramResult& result)
{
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

    // The program runs under peak_memory, which measures its peak memory apart from this process's.
    const std::string peakName = TempFileName();
    // The pointers borrow from peakName, program and args, which must outlive the spawn. The list
    // reads as peak_memory FILE PROGRAM ARGUMENT..., closed by a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PEAK_MEMORY_PATH));
    argv.push_back(const_cast<char*>(peakName.c_str()));
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn may leave pid undefined on failure, so -1 is put back to skip the wait.
    if (posix_spawn(&pid, PEAK_MEMORY_PATH, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    {
        result.exitCode = WEXITSTATUS(status);
        // When the file is missing, the read fails and maxResidentKiB keeps its 0.
        std::ifstream peak(peakName);
        peak >> result.maxResidentKiB;
    }
    std::remove(peakName.c_str());
}
#endif
} // namespace

std::string TempFileName()
{
    // The clock helps to keep names from different processes apart, the counter those made within
    // one tick. No file is created here.
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream name;
    name << "halvex-test-" << now << "-" << counter++;
    return (std::filesystem::temp_directory_path() / name.str()).string();
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, Output output)
{
    const std::string inName = WriteTempFile(input);
    ProgramResult result = RunProgramFromFile(program, args, inName, output);
    // Removed here and not in RunProgramFromFile, whose input file belongs to its caller.
    std::remove(inName.c_str());
    return result;
}

ProgramResult RunProgramFromFile(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& inName, Output output)
{
    // With an output other than Captured this file stays empty, so out and rawOut come back empty.
    const std::string outName = WriteTempFile({});
    const std::string errName = WriteTempFile({});
    ProgramResult result;
    Run(program, args, inName, outName, errName, output, result);
    result.rawOut = ReadAndRemove(outName);
    result.out = WithoutCarriageReturns(result.rawOut);
    result.err = WithoutCarriageReturns(ReadAndRemove(errName));
    return result;
}
