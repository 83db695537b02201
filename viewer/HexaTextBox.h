// The two-character hexadecimal entry field.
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
