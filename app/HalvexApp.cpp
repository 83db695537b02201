// The application object: opens the main frame at start-up.
#include "HalvexApp.h"

#include "MainFrame.h"

bool HalvexApp::OnInit()
{
    MainFrame* frame = OpenMainFrame();
    SetTopWindow(frame);
    return true;
}
