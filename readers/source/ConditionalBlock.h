// One level of conditional text, an assembler's if ... endif or the C preprocessor's #if ... #endif:
// which of its branches is read.
#pragma once

struct ConditionalBlock
{
    bool parentActive; // the text around the block is read
    bool taken;        // a branch of this block was taken already
    bool active;       // the branch being read is taken
    bool sawElse = false;

    // The else branch: read where the text around is and no branch before it was taken.
    void Else()
    {
        sawElse = true;
        active = parentActive && !taken;
        taken = true;
    }
    // An else-if whose condition need not be read: the text around is skipped or a branch was taken.
    bool ElseIfSkipped() const { return !parentActive || taken; }
};
