// The entry field's class: a single-line text control that reports Enter. What it accepts (hex digits,
// two at most) is set by the panel through its validator and maximum length.
#pragma once

#include <wx/textctrl.h>

class HexaTextBox final : public wxTextCtrl
{
public:
    // Takes the text control's arguments but always creates a single-line field that reports Enter,
    // whatever style it is given.
    HexaTextBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                const wxSize& size, long style, const wxValidator& validator, const wxString& name);
    ~HexaTextBox() override = default;

private:
    wxDECLARE_EVENT_TABLE();
};
