// The program's only window: a fixed-size frame, kept above other windows, holding the viewer panel.
#include "app/MainFrame.h"

#include "viewer/ControlIds.h"
#include "viewer/Halvex.h"
#include "app/ScreenPlacement.h"

#include <algorithm>

namespace
{
// Where a control stands in the panel that holds it, through the panels between them.
wxRect RectInPanel(const wxWindow& control, const wxWindow& panel)
{
    wxRect rect = control.GetRect();
    for (const wxWindow* parent = control.GetParent(); parent && parent != &panel;
         parent = parent->GetParent())
        rect.Offset(parent->GetPosition());
    return rect;
}

// The smallest client area in which the panel stays whole where it cannot give way. The register box
// and the bit list narrow and scroll with the window; the value row does not: its entry field and
// Update button stand at fixed places, and the description box shows its text (two lines at most)
// from its top down.
wxSize SmallestWholeClient(const wxWindow& panel)
{
    wxSize smallest;
    for (const int id : {ID_HEX_INPUT, ID_UPDATE_BUTTON})
    {
        if (const wxWindow* control = panel.FindWindow(id))
        {
            const wxRect rect = RectInPanel(*control, panel);
            smallest.IncTo(wxSize(rect.GetRight() + 1, rect.GetBottom() + 1));
        }
    }
    if (const wxWindow* description = panel.FindWindow(ID_DESCRIPTION))
    {
        const wxRect rect = RectInPanel(*description, panel);
        const int twoLines = 2 * description->GetCharHeight() + 2 * description->GetWindowBorderSize().y;
        smallest.y = std::max(smallest.y, rect.y + twoLines);
    }
    return smallest;
}
} // namespace

// Empty on purpose: see the header.
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(wxWindow* parent, const char* title, int x, int y, int width, int height)
    : wxFrame(parent, wxID_ANY, title, wxPoint(x, y), wxSize(width, height), STYLE, "frame")
{
    m_panel = new Halvex(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    PlaceOnScreen(*this);
    HoldPlacementWhileFramed(*this, SmallestWholeClient(*m_panel));
    Show(true);
}

MainFrame* OpenMainFrame()
{
    return new MainFrame(nullptr, "Torvane", 50, 50, 300, 300);
}
