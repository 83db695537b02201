// The twenty register classes, one per row of the register table; each class picks how its
// register's byte is described.
#pragma once

#include "VDPRegInfo.h"

// A PLAIN register keeps the base description, which stays empty. A DECODED register builds its
// description from its own value alone: the address and counter registers in AddressDecoders.cpp,
// the mode registers in ModeDecoders.cpp.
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
#include "RegisterTable.def"
#undef VDP_REGISTER

#undef HALVEX_PLAIN_REGISTER
#undef HALVEX_DECODED_REGISTER
