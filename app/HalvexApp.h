// The application object: opens the main frame at start-up.
#pragma once

#include <wx/app.h>

class HalvexApp final : public wxApp
{
public:
    // Chooses the display system before the toolkit starts: see the source.
    HalvexApp();

    // Opens the main frame. The base class's OnInit is not called: it would parse the command line,
    // and the program takes no options, so arguments are ignored rather than reported.
    bool OnInit() override;
};
