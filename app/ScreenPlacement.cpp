// Where the fixed-size frame stands on the screen, and how it stays there while a window manager
// frames it.
//
// On X11 the toolkit (wxGTK) sizes the client by the decorations it believes the window manager draws,
// and that belief is often wrong:
// - a window manager that answers _NET_REQUEST_FRAME_EXTENTS (Openbox among them) may answer with the
//   decorations of a resizable window and frame the fixed-size one more thinly;
// - one that does not announce _NET_REQUEST_FRAME_EXTENTS (KWin, also under Wayland through Xwayland)
//   leaves the toolkit without any idea of them: the frame grows around a client of the full size;
// - one that publishes no _NET_FRAME_EXTENTS at all (Weston, sway) may still put the client into a
//   frame window of its own, which holds invisible shadows: measuring that window (as GDK's
//   gdk_window_get_frame_extents does) mistakes the shadows for decorations.
// So the frame is taken from _NET_FRAME_EXTENTS alone, the window manager's own statement, and the
// placement runs in an order that cannot come out differently whichever event arrives first: when the
// window is shown, the client is sized for the frame known then (none: the full size), and only then
// is the frame centred, by its real outer size; when the window manager publishes a different frame
// afterwards, the client is sized again and the frame centred once more. No frame ever shrinks the
// client below the size its panel needs.
//
// While the toolkit waits for the window manager's answer before mapping (Openbox), the realised
// window has the toolkit's placeholder size of 2 x 1 pixels; laying the panel out in it squeezes the
// register list, which GTK reports on stderr, and the window manager places the window where the
// placeholder stood: hence the size is held until the window is shown, and the frame moved after the
// map request.
//
// On Wayland the compositor frames and places windows: GTK draws its own title bar inside the window
// where the compositor asks it to (mutter, Weston), the compositor draws one around it where it offers
// to (KWin). Either way the client area, where the panel lives, is given the whole size.
#include "app/ScreenPlacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#endif

#include <algorithm>
#include <memory>
#include <optional>

namespace
{
// The frame of a top-level window as the window manager states it: what its decorations add to the
// client's width and height. Nothing while the window manager has stated none.
std::optional<wxSize> StatedDecorations(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow)
        return std::nullopt;
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    // Four CARDINALs: left, right, top, bottom. GDK hands 32-bit items over as longs.
    const bool found = gdk_property_get(gdkWindow, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                                        gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type,
                                        &format, &length, &data);
    std::optional<wxSize> decorations;
    if (found && data && format == 32 && length >= static_cast<gint>(4 * sizeof(long)))
    {
        const long* extents = reinterpret_cast<const long*>(data);
        // The X server counts physical pixels, the toolkit logical ones.
        const int scale = std::max(1, gdk_window_get_scale_factor(gdkWindow));
        decorations = wxSize(static_cast<int>(extents[0] + extents[1]) / scale,
                             static_cast<int>(extents[2] + extents[3]) / scale);
    }
    g_free(data);
    return decorations;
#else
    // Elsewhere the toolkit knows the decorations itself.
    return window.GetSize() - window.GetClientSize();
#endif
}

bool OnWaylandDisplay([[maybe_unused]] wxTopLevelWindow& window)
{
#if defined(__WXGTK__) && defined(GDK_WINDOWING_WAYLAND)
    GtkWidget* widget = window.GetHandle();
    GdkDisplay* display = widget ? gtk_widget_get_display(widget) : gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
#else
    return false;
#endif
}

// On Wayland: the client area gets the window's whole size, and the title bar, GTK's or the
// compositor's, comes around it. The toolkit would instead fit GTK's own title bar and shadows into
// the size (248 x 248 pixels left on mutter and Weston). Asking for the client size through the toolkit
// does not help before the first show, when the toolkit does not know its client size yet; so the size
// goes to GTK's client widget itself, as the toolkit does for a fixed-size window it has shown.
void GiveClientTheWholeSize([[maybe_unused]] wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    const wxSize size = window.GetSize();
    // Also tells the toolkit not to resize the window for its decorations later.
    window.SetClientSize(size);
    gtk_widget_set_size_request(window.GetHandle(), -1, -1);
    gtk_widget_set_size_request(window.m_wxwindow, size.x, size.y);
#endif
}

// Moves the window's frame, whatever the toolkit believes of its place: the toolkit skips a move to
// where it thinks the window already is, and that thought is wrong while a window manager frames it.
void MoveFrameTo(wxTopLevelWindow& window, const wxPoint& at)
{
#ifdef __WXGTK__
    // Under the default north-west gravity the window manager puts the frame's top-left corner there.
    gtk_window_move(GTK_WINDOW(window.GetHandle()), at.x, at.y);
#else
    window.Move(at);
#endif
}

// Where a frame of the given outer size stands centred on the window's display: in its work area, and
// never above or left of it.
wxPoint CentredInWorkArea(wxTopLevelWindow& window, const wxSize& outer)
{
    const wxRect area = wxDisplay(&window).GetClientArea();
    return {std::max(area.x, area.x + (area.width - outer.x) / 2),
            std::max(area.y, area.y + (area.height - outer.y) / 2)};
}

// Holds one window at its outer size and centred while its window manager frames it.
class FramedPlacement
{
public:
    FramedPlacement(wxTopLevelWindow& window, const wxSize& smallestClient)
        : m_window(window), m_outer(window.GetSize()), m_smallestClient(smallestClient)
    {
    }

    bool IsShown() const { return m_shown; }
    const wxSize& Outer() const { return m_outer; }

    // Once the window has been asked to map: size the client for the frame known now, then centre.
    void Shown()
    {
        m_shown = true;
        m_decorations = StatedDecorations(m_window);
        const wxSize client = FitClient();
        Centre(client);
    }

    // The window manager has stated another frame, or the client has another size than the frame
    // asks for (the toolkit resizes it itself while it learns Openbox's frame): size the client
    // again, and centre once more. The client only so often and the centring only once, so that a
    // window manager that insists on its own size, or the user who moved the window, is not fought.
    void FrameChanged()
    {
        if (!m_shown)
            return;
        const std::optional<wxSize> decorations = StatedDecorations(m_window);
        const bool restated = decorations != m_decorations;
        m_decorations = decorations;
        const wxSize client = ClientForFrame();
        const bool resized = m_window.GetClientSize() != client;
        if (!restated && !resized)
            return;
        if (resized)
        {
            if (m_corrections == MAX_CORRECTIONS)
                return;
            ++m_corrections;
            SetClient(client);
        }
        if (m_recentred)
            return;
        m_recentred = true;
        Centre(client);
    }

private:
    // The client that makes the frame the outer size, but never smaller than the panel needs.
    wxSize ClientForFrame() const
    {
        wxSize client = m_outer - m_decorations.value_or(wxSize(0, 0));
        client.IncTo(m_smallestClient);
        return client;
    }

    // Sizes the client as the toolkit sizes the whole window: by the decorations it believes in.
    // (The toolkit's own SetClientSize moves GTK's size request from the window to its client area,
    // and Openbox then fits the window to a small screen.)
    void SetClient(const wxSize& client)
    {
        m_window.SetSize(client + m_window.GetSize() - m_window.GetClientSize());
    }

    wxSize FitClient()
    {
        const wxSize client = ClientForFrame();
        if (m_window.GetClientSize() != client)
            SetClient(client);
        return client;
    }

    void Centre(const wxSize& client)
    {
        MoveFrameTo(m_window, CentredInWorkArea(m_window, client + m_decorations.value_or(wxSize(0, 0))));
    }

    wxTopLevelWindow& m_window;
    const wxSize m_outer;
    const wxSize m_smallestClient;
    bool m_shown = false;
    bool m_recentred = false;
    // How often the client was sized again after it changed: the toolkit itself changes it twice
    // while it learns Openbox's frame; a bound, so that nothing is fought for ever.
    static constexpr int MAX_CORRECTIONS = 4;
    int m_corrections = 0;
    std::optional<wxSize> m_decorations;
};

#ifdef __WXGTK__
// GTK's report of a changed property of the top-level window (the toolkit asks the X server for these).
gboolean OnPropertyChanged(GtkWidget*, GdkEventProperty* event, gpointer data)
{
    if (event->state == GDK_PROPERTY_NEW_VALUE &&
        event->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
        (*static_cast<std::shared_ptr<FramedPlacement>*>(data))->FrameChanged();
    return FALSE;
}

void ForgetPlacement(gpointer data, GClosure*)
{
    delete static_cast<std::shared_ptr<FramedPlacement>*>(data);
}
#endif
} // namespace

void PlaceOnScreen(wxTopLevelWindow& window)
{
    window.Move(CentredInWorkArea(window, window.GetSize()));
}

void HoldPlacementWhileFramed(wxTopLevelWindow& window, const wxSize& smallestClient)
{
    if (OnWaylandDisplay(window))
    {
        GiveClientTheWholeSize(window);
        return;
    }

    const auto placement = std::make_shared<FramedPlacement>(window, smallestClient);
    wxTopLevelWindow* const frame = &window;

    // Until the window is shown, any other outer size is the toolkit's guess or placeholder: ask for
    // the right one again, and lay nothing out for the wrong one. From then on the frame decides.
    window.Bind(wxEVT_SIZE,
                [frame, placement](wxSizeEvent& event)
                {
                    // A minimised frame reports the size of its icon (on Windows); leave it be.
                    if (frame->IsIconized())
                    {
                        event.Skip();
                        return;
                    }
                    if (placement->IsShown())
                    {
                        event.Skip();
                        placement->FrameChanged();
                        return;
                    }
                    if (frame->GetSize() == placement->Outer())
                    {
                        event.Skip();
                        return;
                    }
                    frame->SetSize(placement->Outer());
                });

    // The first show event comes once the toolkit has asked for the window to be mapped: a move
    // requested now reaches the window manager after that map request, so it overrides wherever the
    // window manager would put the window.
    window.Bind(wxEVT_SHOW,
                [placement](wxShowEvent& event)
                {
                    event.Skip();
                    if (event.IsShown() && !placement->IsShown())
                        placement->Shown();
                });

#ifdef __WXGTK__
    // The toolkit selects property changes on X11; elsewhere the signal never comes.
    g_signal_connect_data(window.GetHandle(), "property-notify-event", G_CALLBACK(OnPropertyChanged),
                          new std::shared_ptr<FramedPlacement>(placement), ForgetPlacement, GConnectFlags(0));
#endif
}
