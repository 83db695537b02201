// The twenty register classes, one per row of the register table; each class picks how its
// register's byte is described.
#pragma once

#include "registers/VDPRegInfo.h"

// A PLAIN register keeps the base description, which stays empty. A DECODED register builds its
// description from its own value alone, with its decoder in the register model (AddressDecoders.cpp,
// ModeDecoders.cpp; VDPRegisters.cpp turns the text into the toolkit's string).
#define HALVEX_PLAIN_REGISTER(cls)                                                                           \
    class cls final : public VDPRegInfo                                                                      \
    {                                                                                                        \
    };
#define HALVEX_DECODED_REGISTER(cls)                                                                         \
    class cls final : public VDPRegInfo                                                                      \
    {                                                                                                        \
    public:                                                                                                  \
        wxString GetDescription() override;                                                                  \
    };

#define VDP_REGISTER(cls, number, kind, ...) HALVEX_##kind##_REGISTER(cls)
#include "registers/RegisterTable.def"
#undef VDP_REGISTER

#undef HALVEX_PLAIN_REGISTER
#undef HALVEX_DECODED_REGISTER
