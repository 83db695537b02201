// The descriptions of the twenty register classes: each decoded register's text comes from its
// decoder in the plain register model, turned into the toolkit's string here, at the edge.
#include "registers/VDPRegisters.h"

#include "registers/Decoding.h"

#define HALVEX_PLAIN_REGISTER(cls)
#define HALVEX_DECODED_REGISTER(cls)                                                                         \
    wxString cls::GetDescription()                                                                           \
    {                                                                                                        \
        m_description = wxString::FromAscii(Describe##cls(m_value).c_str());                                 \
        return m_description;                                                                                \
    }
#define VDP_REGISTER(cls, number, kind, ...) HALVEX_##kind##_REGISTER(cls)
#include "registers/RegisterTable.def"
#undef VDP_REGISTER
#undef HALVEX_PLAIN_REGISTER
#undef HALVEX_DECODED_REGISTER
