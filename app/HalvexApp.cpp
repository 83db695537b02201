// The application object: opens the main frame at start-up.
#include "app/HalvexApp.h"

#include "app/MainFrame.h"

#ifdef __WXGTK__
#include <gdk/gdk.h>

#include <cstdlib>
#endif

// On a Wayland desktop GTK would open the window as a Wayland client, which can neither keep itself
// above other windows nor place itself: the compositor decides both. Through Xwayland (GNOME's and
// KDE's Wayland sessions have it) the window is an X11 client that does both, so X11 comes first and
// Wayland only where there is no X server. A GDK_BACKEND the user set still decides.
HalvexApp::HalvexApp()
{
#ifdef __WXGTK__
    const char* chosen = std::getenv("GDK_BACKEND");
    if (!chosen || !*chosen)
        gdk_set_allowed_backends("x11,wayland");
#endif
}

bool HalvexApp::OnInit()
{
    MainFrame* frame = OpenMainFrame();
    SetTopWindow(frame);
    return true;
}
