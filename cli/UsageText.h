// The text vdpdecode --help prints.
#pragma once

extern const char* const USAGE_TEXT;
