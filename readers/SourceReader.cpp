#include "SourceReader.h"

#include "AssemblerSource.h"
#include "CSource.h"

SourceReadResult ReadSource(std::string_view text, const SourceOptions& options)
{
    SourceReadResult result =
        LooksLikeC(text) ? ReadCSource(text, options) : ReadAssemblerSource(text, options);
    if (result.registers && result.registers->writes.empty())
        return {std::nullopt,
                {0,
                 {},
                 "no register writes found: no word from $8000 to $9FFF in a dc.w, .word, move or "
                 "VDP_setReg, and no table of 19 to 24 dc.b bytes"}};
    return result;
}
