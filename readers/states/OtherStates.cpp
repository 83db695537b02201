#include "readers/states/OtherStates.h"

namespace
{
struct Kind
{
    std::string_view magic;
    const char* sentence;
};

// MAME (src/emu/save.cpp: "MAMESAVE", then zlib-compressed items registered without names, laid out
// by MAME's version and the machine's devices); ares (nall's serializer: the signature "BST1", then
// each component's fields in its source's order, without names); PicoDrive ("PicoSEXT", or "PicoSMCD"
// with the Mega CD); Mednafen before 0.9 ("MEDNAFENSVESTATE").
const Kind KINDS[] = {
    {"MAMESAVE", "a MAME save state: its VDP items are not named in the file, so it cannot be read reliably"},
    {"BST1", "an ares save state: its fields are stored in source order without names, so it cannot be read "
             "reliably"},
    {"PicoS", "a PicoDrive save state: not a format it reads"},
    {"MEDNAFENSVESTATE",
     "a Mednafen state of a version before 0.9: only the MDFNSVST states of later versions "
     "are read"},
    {"GENPLUS-GX", "a Genesis Plus GX state of a version other than 1.7.x, or of another console: only "
                   "Mega Drive states of 1.7.x are read"},
    {"PK\x03\x04", "a zip archive, not a save state: unpack it first"},
    {"\x89PNG", "a PNG picture, not a save state"},
};
} // namespace

std::string DescribeUnreadState(std::string_view data)
{
    for (const Kind& kind : KINDS)
        if (data.substr(0, kind.magic.size()) == kind.magic)
            return kind.sentence;
    return "";
}
