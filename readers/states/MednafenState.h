// Mednafen's states (.mc0-.mc9, .mca), once inflated: a 32-byte header ("MDFNSVST", the time, the
// version, the length with the byte-order flag, the preview's width and height), the preview picture
// (3 bytes a pixel), then sections of a 32-byte name and a 32-bit size, each holding variables of a
// length-prefixed name, a 32-bit size and the bytes. The VDP's memories and registers are variables
// of the "VDP" section (src/md/vdp.cpp MDVDP::StateAction), found by name.
#pragma once

#include "readers/states/StateRegisters.h"

bool IsMednafenState(std::string_view data);
StateReadResult ReadMednafenState(std::string_view data);
