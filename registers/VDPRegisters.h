// The twenty register classes; each class picks how its register's byte is described.
#pragma once

#include "VDPRegInfo.h"

// Mode set registers #1 and #2 have no decoder: their description stays empty.
class VDPReg0 final : public VDPRegInfo
{
};
class VDPReg1 final : public VDPRegInfo
{
};

// Every other register builds its description from its own value alone: the address and counter
// registers in AddressDecoders.cpp, the mode registers in ModeDecoders.cpp.
#define HALVEX_DECODED_REGISTER(cls)                                                                         \
    class cls final : public VDPRegInfo                                                                      \
    {                                                                                                        \
    public:                                                                                                  \
        wxString GetDescription() override;                                                                  \
    };

HALVEX_DECODED_REGISTER(VDPReg2)
HALVEX_DECODED_REGISTER(VDPReg3)
HALVEX_DECODED_REGISTER(VDPReg4)
HALVEX_DECODED_REGISTER(VDPReg5)
HALVEX_DECODED_REGISTER(VDPReg7)
HALVEX_DECODED_REGISTER(VDPReg10)
HALVEX_DECODED_REGISTER(VDPReg11)
HALVEX_DECODED_REGISTER(VDPReg12)
HALVEX_DECODED_REGISTER(VDPReg13)
HALVEX_DECODED_REGISTER(VDPReg15)
HALVEX_DECODED_REGISTER(VDPReg16)
HALVEX_DECODED_REGISTER(VDPReg17)
HALVEX_DECODED_REGISTER(VDPReg18)
HALVEX_DECODED_REGISTER(VDPReg19)
HALVEX_DECODED_REGISTER(VDPReg20)
HALVEX_DECODED_REGISTER(VDPReg21)
HALVEX_DECODED_REGISTER(VDPReg22)
HALVEX_DECODED_REGISTER(VDPReg23)

#undef HALVEX_DECODED_REGISTER
