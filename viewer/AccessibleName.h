// Names that screen readers announce for a control, where the control shows no caption of its own.
// They change nothing on the screen.
#pragma once

class wxWindow;

// Gives `window` (and, for a list in a scrolled window, the list itself) the accessible name `name`,
// read through the desktop's accessibility bus (AT-SPI). Does nothing where the toolkit has no
// accessibility object to name.
void SetAccessibleName(wxWindow& window, const char* name);
