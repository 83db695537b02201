// Window ids of the panel's controls, by which its event table dispatches.
#pragma once

enum
{
    ID_REGISTER_COMBO = 50,
    ID_BIT_LIST = 100,
    ID_HEX_INPUT = 150,
    ID_UPDATE_BUTTON = 200,
    ID_DESCRIPTION = 250,
};
