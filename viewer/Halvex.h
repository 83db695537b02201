// The viewer panel: owns the register descriptors and every control, and keeps them in step.
#pragma once

#include "registers/VDPRegisterSet.h"

#include <wx/panel.h>

class wxCheckListBox;
class wxComboBox;
class wxStaticText;
class HexaTextBox;

class Halvex final : public wxPanel
{
public:
    Halvex(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
           const wxString& name);
    ~Halvex() override = default;

    // Refills the eight bit rows from the current register, bit 7 on top, ticked by its value.
    void RefreshBitList();

    // Shows the current value as "$" and two capital hexadecimal digits, then its description.
    void RefreshValue();

private:
    // The user chose a register: it becomes current and shows its own value.
    void OnRegisterSelected(wxCommandEvent& event);
    // The user ticked or unticked a row: the row's bit of the current value follows.
    void OnBitToggled(wxCommandEvent& event);
    // The Update button or Enter in the entry field: the field's number becomes the current value.
    void OnUpdate(wxCommandEvent& event);

    wxComboBox* m_registerCombo = nullptr;
    wxCheckListBox* m_bitList = nullptr;
    wxStaticText* m_valueText = nullptr;
    wxStaticText* m_descriptionText = nullptr;
    HexaTextBox* m_hexInput = nullptr;
    VDPRegInfo* m_current = nullptr;
    VDPRegisterSet m_registers;

    wxDECLARE_EVENT_TABLE();
};
