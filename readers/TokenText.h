// How a token of the input is shown in a message: printable ASCII as it is, anything else as \xNN, so
// that bad input cannot put control characters on the user's terminal.
#pragma once

#include <string>
#include <string_view>

std::string Shown(std::string_view token);
