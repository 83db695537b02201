// 68000 assembler statements made ready to run: each instruction with its operands decoded and their
// numbers worked out where the statement stands, and the file's data laid out as bytes, so that code
// that reads a table through an address register reads what the table holds.
#pragma once

#include "readers/source/AssemblerSyntax.h"
#include "readers/source/Expression.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Where the file's own statements sit in the address space the code runs in. A label's address is its
// place in this image, above anything the Mega Drive maps (which is 24 bits wide), so that an address
// of the file never aliases RAM or a port.
constexpr std::uint32_t IMAGE_BASE = 0x40000000;
// The image may not outgrow this: a hostile `ds.b` must not take the memory.
constexpr std::uint32_t IMAGE_LIMIT = 64 * 1024 * 1024;

struct Operand
{
    enum Mode : std::uint8_t
    {
        None,
        DataReg,      // dN
        AddrReg,      // aN
        Indirect,     // (aN)
        PostIncrement,
        PreDecrement,
        Displaced,    // d16(aN), d8(aN,Xn): `value` the displacement
        Absolute,     // an address: `value`
        PcRelative,   // label(pc), label(pc,Xn): `value` the address
        Immediate,    // #value
        StatusReg,    // sr, ccr, usp: moves to and from them are not followed
        RegisterList, // movem's list: `value` a mask, bit 0 d0 .. bit 15 a7
    };
    Mode mode = None;
    std::uint8_t reg = 0;
    std::int8_t index = -1;  // Xn of an indexed mode: 0-7 dN, 8-15 aN
    bool indexLong = false;  // Xn.l rather than Xn.w
    bool known = true;       // the number in it is a constant here
    bool shortAddress = false; // an absolute address written .w: sign-extended, never the VDP's ports
    std::int64_t value = 0;
    std::string text;        // as written, for what a note or an alternative says
};

struct Instruction
{
    std::string op; // lower case, without size: "move", "dbf", "bsr"
    int size = 2;   // 1, 2 or 4 bytes
    Operand source;
    Operand destination;
    int line = 0;
    int target = -1; // a branch's instruction index; -1 when outside the file or not a branch
    std::string targetName;
    // What the statement is when it is no instruction to run: data in the way of the code, a macro
    // defined nowhere here, an instruction that is not followed.
    enum Kind : std::uint8_t
    {
        Run,
        Data,
        UndefinedMacro,
        NotFollowed,
        End, // the end of the input or of the lines read
    } kind = Run;
    bool inRange = true; // within --lines
    bool labelled = false;
    bool fallsThrough = true; // false after bra, jmp, rts, rte
};

class AsmProgram
{
public:
    // The first pass lays the statements out: every label's address, every statement's place.
    void Layout(const AsmStatement& statement, const std::function<ExpressionValue(std::string_view)>& evaluate);

    // The second pass gives each statement its contents, in the same order. `lookup` knows the
    // constants as they stand there; labels are known from the layout.
    // `definition` gives a constant's definition as written, so that one made of labels is worked out
    // with their addresses.
    using Definition = std::function<const std::string*(const std::string& name)>;
    void Add(const AsmStatement& statement, int line, bool inRange, const SymbolLookup& lookup,
             const Definition& definition, NumberSyntax syntax);
    void Finish();

    const std::vector<Instruction>& Instructions() const { return m_instructions; }
    bool HasCode() const { return m_code > 0; }

    // A byte of the file's data at `address` in the image; false when nothing known is there (code, a
    // reserved area, an included binary, a value not known).
    bool Byte(std::uint32_t address, std::uint8_t& value) const;
    bool InImage(std::uint32_t address) const { return address >= IMAGE_BASE && address < IMAGE_BASE + m_size; }

    // The bytes from `address` to the next label (or the image's end): how far a table there reaches.
    std::uint32_t DataExtent(std::uint32_t address) const;

    // The label an address in the image is at, for a message; empty if none.
    std::string LabelAt(std::uint32_t address) const;

private:
    std::string Scoped(std::string_view name) const;
    void Label(std::string_view name, std::uint32_t address);
    int DataSize(const AsmStatement& statement, const std::function<ExpressionValue(std::string_view)>& evaluate);
    Operand Decode(std::string_view text, const SymbolLookup& lookup, NumberSyntax syntax) const;
    void AddData(const AsmStatement& statement, size_t index, const SymbolLookup& lookup, NumberSyntax syntax);
    void Push(Instruction instruction, bool labelled);

    // The layout, from the first pass.
    std::vector<std::uint32_t> m_offsets; // each statement's offset in the image
    std::unordered_map<std::string, std::uint32_t> m_labels;
    std::string m_scope;      // the last global label, for local ones
    std::uint32_t m_size = 0; // of the image so far
    // Labels by statement, to find a branch's instruction.
    std::unordered_map<std::string, size_t> m_labelStatement;
    std::vector<std::pair<std::string, size_t>> m_numericLabels; // GNU as `1:`, by statement
    std::vector<std::uint32_t> m_labelAddresses;                 // sorted, from Finish

    // The contents, from the second pass.
    std::vector<std::uint8_t> m_bytes;
    std::vector<bool> m_knownBytes;
    size_t m_statement = 0; // the next statement of the second pass
    std::string m_addScope;
    std::vector<Instruction> m_instructions;
    std::vector<size_t> m_statementInstruction; // the first instruction at or after each statement
    std::vector<std::pair<size_t, std::string>> m_branchTargets; // resolved when all are known
    bool m_pendingLabel = false;
    bool m_lastWasData = false;
    int m_code = 0;
    int m_lookupDepth = 0; // constants of constants of labels, worked out this deep at most
};
