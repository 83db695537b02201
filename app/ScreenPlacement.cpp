// Where the fixed-size frame stands on the screen, and how it stays there while a window manager
// frames it.
//
// On X11 the toolkit (wxGTK) does not map a new frame at once: it realises it, asks the window manager
// for the size of its decorations (_NET_REQUEST_FRAME_EXTENTS) and maps it only when the answer
// arrives, so that it can subtract the decorations from the outer size. Two things go wrong there
// under some window managers (Openbox among them):
// - the window manager answers with the decorations of a resizable window and frames the fixed-size
//   one more thinly; the toolkit then keeps the client size and lets the outer size shrink;
// - while it waits, the realised window has the toolkit's placeholder size of 2 x 1 pixels, and the
//   window manager places the window where that placeholder stood, at the top-left corner, not where
//   Centre put it. Laying the panel out in that placeholder also squeezes the register list to two
//   pixels, which GTK reports on stderr.
// Without a window manager, or under one that answers with the right decorations, neither happens and
// the handlers below change nothing.
#include "ScreenPlacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

void PlaceOnScreen(wxTopLevelWindow& window)
{
    window.Centre(wxBOTH);
    const wxRect area = wxDisplay(&window).GetClientArea();
    const wxPoint centred = window.GetPosition();
    window.Move(std::max(centred.x, area.x), std::max(centred.y, area.y));
}

void HoldPlacementWhileFramed(wxTopLevelWindow& window)
{
    wxTopLevelWindow* const frame = &window;
    const wxSize size = window.GetSize();

    // Any other outer size is the toolkit's guess or placeholder: ask for the real one again, and lay
    // nothing out for the wrong one. The request comes back as a size event of the right size.
    window.Bind(wxEVT_SIZE,
                [frame, size](wxSizeEvent& event)
                {
                    // A minimised frame reports the size of its icon (on Windows); leave it be.
                    if (frame->GetSize() == size || frame->IsIconized())
                    {
                        event.Skip();
                        return;
                    }
                    frame->SetSize(size);
                });

    // The first show event comes once the toolkit has asked for the window to be mapped. A move
    // requested now reaches the window manager after that map request, so it overrides wherever the
    // window manager puts the window. The toolkit skips a move to where it believes the window
    // already is, hence the step aside first.
    window.Bind(wxEVT_SHOW,
                [frame, size, placed = false](wxShowEvent& event) mutable
                {
                    event.Skip();
                    if (placed || !event.IsShown())
                        return;
                    placed = true;
                    if (frame->GetSize() != size)
                        frame->SetSize(size);
                    const wxPoint at = frame->GetPosition();
                    frame->Move(at.x, at.y + 1);
                    PlaceOnScreen(*frame);
                });
}
