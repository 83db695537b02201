// Window ids of the panel's controls. The event table dispatches by the first four; the description
// text's id only names it (it raises no event the panel handles).
#pragma once

enum
{
    ID_REGISTER_COMBO = 50,
    ID_BIT_LIST = 100,
    ID_HEX_INPUT = 150,
    ID_UPDATE_BUTTON = 200,
    ID_DESCRIPTION = 250,
};
