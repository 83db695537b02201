// Where the fixed-size frame stands on the screen, and how it stays there while a window manager
// frames it.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// Centres the window on its display's work area, but never puts its top-left corner above or left of
// that area: on a screen smaller than the window, its top rows and left edge stay reachable.
void PlaceOnScreen(wxTopLevelWindow& window);

// Keeps the window at the outer size it has now, and places it again once the window manager has
// mapped it. Call before the window is first shown.
void HoldPlacementWhileFramed(wxTopLevelWindow& window);
