// The toolkit's floor for comparison: a frame of the same size and style as the calculator's, holding
// an empty panel and nothing else.
#include "app/MainFrame.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

class BareApp final : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare", wxPoint(50, 50), wxSize(300, 300),
                                  MainFrame::STYLE, "frame");
        new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
        frame->Centre(wxBOTH);
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
