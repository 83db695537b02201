// A finding in words: its stable code and its sentence, both from Findings.def.
#pragma once

#include "registers/VDPSetup.h"

#include <string>

// The finding's stable code ("tables-overlap").
const char* FindingCode(VDPSetup::Finding finding);

// The sentence that explains a finding, with the report's particulars filled in.
std::string FindingMessage(const VDPSetup& setup, const VDPSetup::Report& report);

// What one set of values cannot show while horizontal interrupts are on (R00 bit 4): where the
// interrupt fires (from R0A: at the end of line R0A, then every R0A + 1 lines) and that what it changes
// during the frame is not known; `render` words it for a picture drawn from the set.
std::string HorizontalInterruptNote(const VDPSetup& setup, bool render = false);
