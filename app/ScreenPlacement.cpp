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
// - under a window manager that does not announce _NET_REQUEST_FRAME_EXTENTS (KWin among them), the
//   toolkit never learns the decorations at all: it keeps the client at the outer size and the frame
//   grows around it.
// The toolkit's own idea of the outer size is therefore not to be trusted: the handlers below compare
// the outer size the window manager really gives (the client plus _NET_FRAME_EXTENTS, as GDK reads
// them from the X server) with the size asked for, and size the client to make up the difference.
// Without a window manager, or under one that frames as the toolkit expects, they change nothing.
#include "ScreenPlacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <memory>

namespace
{
struct Frame
{
    wxSize outer;       // the client with the window manager's decorations
    wxSize decorations; // what the decorations add
};

// The frame as the window manager draws it, once the window is on the screen; before that, and where
// GDK cannot tell, the toolkit's own idea of it.
Frame ActualFrame(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (gdkWindow && gdk_window_is_visible(gdkWindow))
    {
        GdkRectangle outer;
        gdk_window_get_frame_extents(gdkWindow, &outer);
        const wxSize client(gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
        const wxSize size(outer.width, outer.height);
        return {size, size - client};
    }
#endif
    return {window.GetSize(), window.GetSize() - window.GetClientSize()};
}

// Decorations only mean something once the window manager has framed the window: before that GDK
// measures the toolkit's placeholder, and decorations of half the window or more are its leftovers.
bool Plausible(const Frame& frame, const wxSize& size)
{
    return frame.decorations.x >= 0 && frame.decorations.y >= 0 && frame.decorations.x < size.x / 2 &&
           frame.decorations.y < size.y / 2;
}

// What the window manager's frame tells of the size: right, too large (decorations added around a
// client of the full size, which the toolkit did not count), or nothing the toolkit does not handle
// itself.
enum class Fit
{
    Right,
    TooLarge,
    Unknown,
};

Fit FitOf(const Frame& frame, const wxSize& size)
{
    if (!Plausible(frame, size))
        return Fit::Unknown;
    if (frame.outer == size)
        return Fit::Right;
    if (frame.outer.x > size.x || frame.outer.y > size.y)
        return Fit::TooLarge;
    return Fit::Unknown;
}
} // namespace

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
    // Until the window is on the screen and placed, only the toolkit's own idea of its size is there
    // to hold; from then on, the window manager's frame.
    const auto placed = std::make_shared<bool>(false);

    // The client size asked for to make up for decorations the toolkit did not count; asked for once,
    // so that a window manager that keeps the window smaller (on a small screen) has the last word.
    const auto shrunk = std::make_shared<wxSize>();
    auto fitFrame = [frame, size, shrunk](const Frame& actual)
    {
        const wxSize client = size - actual.decorations;
        if (client == *shrunk)
            return;
        *shrunk = client;
        frame->SetClientSize(client);
    };

    // Any other outer size is the toolkit's guess or placeholder: ask for the right one again, and lay
    // nothing out for the wrong one. The request comes back as a size event. Once the window is placed,
    // the window manager's frame decides where it can.
    window.Bind(wxEVT_SIZE,
                [frame, size, placed, fitFrame](wxSizeEvent& event)
                {
                    // A minimised frame reports the size of its icon (on Windows); leave it be.
                    if (frame->IsIconized())
                    {
                        event.Skip();
                        return;
                    }
                    if (*placed)
                    {
                        const Frame actual = ActualFrame(*frame);
                        switch (FitOf(actual, size))
                        {
                        case Fit::Right:
                            event.Skip();
                            return;
                        case Fit::TooLarge:
                            fitFrame(actual);
                            event.Skip();
                            return;
                        case Fit::Unknown:
                            break;
                        }
                    }
                    if (frame->GetSize() == size)
                    {
                        event.Skip();
                        return;
                    }
                    frame->SetSize(size);
                });
    // A window manager that frames the window without resizing it moves the client into its frame:
    // the decorations are known from then on.
    window.Bind(wxEVT_MOVE,
                [frame, size, placed, fitFrame](wxMoveEvent& event)
                {
                    event.Skip();
                    if (!*placed || frame->IsIconized())
                        return;
                    const Frame actual = ActualFrame(*frame);
                    if (FitOf(actual, size) == Fit::TooLarge)
                        fitFrame(actual);
                });

    // The first show event comes once the toolkit has asked for the window to be mapped. A move
    // requested now reaches the window manager after that map request, so it overrides wherever the
    // window manager puts the window. The toolkit skips a move to where it believes the window
    // already is, hence the step aside first.
    window.Bind(wxEVT_SHOW,
                [frame, size, placed](wxShowEvent& event)
                {
                    event.Skip();
                    if (*placed || !event.IsShown())
                        return;
                    *placed = true;
                    if (frame->GetSize() != size)
                        frame->SetSize(size);
                    const wxPoint at = frame->GetPosition();
                    frame->Move(at.x, at.y + 1);
                    PlaceOnScreen(*frame);
                });
}
