// The program's only window: a fixed-size frame, kept above other windows, holding the viewer panel.
#include "MainFrame.h"

#include "Halvex.h"
#include "ScreenPlacement.h"

// Empty on purpose: see the header.
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(wxWindow* parent, const char* title, int x, int y, int width, int height)
    : wxFrame(parent, wxID_ANY, title, wxPoint(x, y), wxSize(width, height), STYLE, "frame")
{
    m_panel = new Halvex(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    PlaceOnScreen(*this);
    HoldPlacementWhileFramed(*this);
    Show(true);
}

MainFrame* OpenMainFrame()
{
    return new MainFrame(nullptr, "Torvane", 50, 50, 300, 300);
}
