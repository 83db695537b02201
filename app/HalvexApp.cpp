// The application object: opens the main frame at start-up.
#include "HalvexApp.h"

#include "MainFrame.h"

bool HalvexApp::OnInit()
{
    auto* frame = new MainFrame(nullptr, "Torvane", 50, 50, 300, 300);
    SetTopWindow(frame);
    return true;
}
