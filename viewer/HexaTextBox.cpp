// The two-character hexadecimal entry field.
#include "HexaTextBox.h"

wxBEGIN_EVENT_TABLE(HexaTextBox, wxTextCtrl)
wxEND_EVENT_TABLE()

HexaTextBox::HexaTextBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                         const wxSize& size, long /*style*/, const wxValidator& validator,
                         const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, wxTE_PROCESS_ENTER, validator, name)
{
}
