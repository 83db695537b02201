// --encode: a register set built from what the user wants (where the tables go, the screen's size, the
// scroll and interlace modes, the window), starting from the values a program normally writes.
#pragma once

#include "registers/LayoutEncoder.h"
#include "readers/lists/RegisterLists.h"

#include <string>
#include <vector>

// Each request is NAME=VALUE; an unknown or repeated name, a value out of range and an address the
// hardware cannot express are errors (the message names the nearest addresses it can).
RegisterListResult EncodeLayout(const std::vector<std::string>& requests);
