// The entry field's class: a single-line text control that reports Enter. What it accepts (hex digits,
// two at most) is set by the panel through its validator and maximum length.
#include "viewer/HexaTextBox.h"

// Empty on purpose: the field handles no event itself; its Enter goes to the panel's table.
wxBEGIN_EVENT_TABLE(HexaTextBox, wxTextCtrl)
wxEND_EVENT_TABLE()

HexaTextBox::HexaTextBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                         const wxSize& size, long /*style*/, const wxValidator& validator,
                         const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, wxTE_PROCESS_ENTER, validator, name)
{
}
