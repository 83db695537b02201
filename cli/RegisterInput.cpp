#include "cli/RegisterInput.h"

#include "readers/LayoutRequest.h"
#include "readers/source/SourceReader.h"
#include "readers/states/StateReader.h"
#include "readers/TokenText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>

std::string InputFileName(const std::string& file)
{
    return file == "-" ? "standard input" : file;
}

namespace
{
// Files are read whole, up to a size no source of a register set and no save state comes near; a
// larger input is refused rather than held.
constexpr std::streamsize FILE_LIMIT = 16 * 1024 * 1024;

bool ReadFile(const std::string& file, std::istream& in, std::string& data, std::string& error)
{
    std::ifstream opened;
    std::istream* stream = &in;
    errno = 0;
    if (file != "-")
    {
        opened.open(file, std::ios::binary);
        if (!opened)
        {
            error = "cannot read '" + Shown(file) + "': " + std::strerror(errno);
            return false;
        }
        stream = &opened;
    }
    // A chunk at a time into room reserved once: the pages are touched only as the file fills them,
    // and the string never moves, so memory stays what the file needs, up to the limit.
    data.clear();
    constexpr size_t CHUNK = 65536;
    data.reserve(static_cast<size_t>(FILE_LIMIT) + CHUNK);
    char chunk[CHUNK];
    while (data.size() <= static_cast<size_t>(FILE_LIMIT) && stream->read(chunk, sizeof chunk).gcount() > 0)
        data.append(chunk, static_cast<size_t>(stream->gcount()));
    // A read that fails (a directory, an I/O error) is said so, not taken for an empty file.
    if (stream->bad())
    {
        error = "cannot read '" + Shown(InputFileName(file)) + "': " + std::strerror(errno);
        return false;
    }
    if (data.size() > static_cast<size_t>(FILE_LIMIT))
    {
        error = "'" + Shown(InputFileName(file)) +
                "' is larger than 16 MiB: no source of a register set and no save "
                "state is";
        return false;
    }
    return true;
}

// What a --source sets: where its code ends, or its writes in order; a table of it, the registers from
// 00 up.
bool FromSource(const InputOption& option, const std::string& text, RegisterSet& layer, InputRecord& record,
                std::string& error)
{
    const SourceReadResult result = ReadSource(text, option.source);
    if (!result.registers)
    {
        const ReadError& e = result.error;
        error = Shown(InputFileName(option.file)) + (e.line ? ":" + std::to_string(e.line) : std::string()) +
                ": " + (e.token.empty() ? std::string() : "'" + Shown(e.token) + "': ") + e.message;
        return false;
    }
    layer = SourceLayer(*result.registers);
    record.source = *result.registers;
    if (option.linesGiven)
    {
        record.firstLine = option.source.firstLine;
        record.lastLine = option.source.lastLine;
    }
    return true;
}

bool FromState(const InputOption& option, const std::string& data, RegisterSet& layer,
               std::optional<StateRegisters>& state, std::string& error)
{
    const StateReadResult result = ReadState(data);
    if (!result.registers)
    {
        error = Shown(InputFileName(option.file)) + ": " + result.error;
        return false;
    }
    layer = result.registers->registers;
    state = result.registers;
    return true;
}

} // namespace

const InputRecord* RegisterInput::UncertainInput(int reg) const
{
    if (reg < 0 || reg >= VDP_REGISTER_COUNT || !registers.IsUncertain(reg))
        return nullptr;
    // The last input that wrote it with no single value: every input after it left it alone.
    for (auto record = inputs.rbegin(); record != inputs.rend(); ++record)
        if (std::find(record->uncertain.begin(), record->uncertain.end(), reg) != record->uncertain.end())
            return &*record;
    return nullptr;
}

const UncertainRegister* RegisterInput::Uncertainty(int reg) const
{
    const InputRecord* record = UncertainInput(reg);
    if (!record)
        return nullptr;
    for (const UncertainRegister& uncertain : record->source.uncertain)
        if (uncertain.reg == reg)
            return &uncertain;
    return nullptr;
}

RegisterSet SourceLayer(const SourceRegisters& source)
{
    RegisterSet layer;
    if (source.ends)
        layer.Overlay(*source.ends);
    else
        ApplyWrites(source.writes, layer);
    for (const UncertainRegister& uncertain : source.uncertain)
        if (uncertain.reg >= 0 && uncertain.reg < VDP_REGISTER_COUNT)
            layer.SetUncertain(uncertain.reg);
    return layer;
}

void AddInput(RegisterInput& input, const RegisterSet& layer, InputRecord record)
{
    input.registers.Overlay(layer);
    for (int reg = 0; reg < VDP_REGISTER_COUNT; ++reg)
        if (layer.IsSet(reg))
        {
            input.fromState.set(static_cast<size_t>(reg), record.kind == InputOption::Kind::State);
            record.set.push_back(reg);
        }
        else if (layer.IsUncertain(reg))
        {
            input.fromState.reset(static_cast<size_t>(reg));
            record.uncertain.push_back(reg);
        }
    input.inputs.push_back(std::move(record));
}

std::optional<RegisterInput> ReadRegisterInput(const CommandOptions& options, std::istream& in,
                                               std::string& error)
{
    using Kind = InputOption::Kind;
    RegisterInput input;
    if (options.reset)
        input.registers = RegisterSet::Whole();
    for (const InputOption& option : options.inputs)
    {
        RegisterSet layer;
        InputRecord record;
        record.kind = option.kind;
        record.file = option.file;
        if (option.kind == Kind::Source || option.kind == Kind::State)
        {
            std::string data;
            if (!ReadFile(option.file, in, data, error))
                return std::nullopt;
            const bool ok = option.kind == Kind::Source ? FromSource(option, data, layer, record, error)
                                                        : FromState(option, data, layer, input.state, error);
            if (!ok)
                return std::nullopt;
        }
        else
        {
            const RegisterListResult result = option.kind == Kind::Table ? ReadTableList(option.operands, in)
                                              : option.kind == Kind::Writes
                                                  ? ReadWriteList(option.operands, in)
                                                  : EncodeLayout(option.operands);
            if (!result.registers)
            {
                error = result.error.message;
                return std::nullopt;
            }
            layer = *result.registers;
        }
        AddInput(input, layer, std::move(record));
    }
    return input;
}
