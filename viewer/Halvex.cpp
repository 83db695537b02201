// The viewer panel: owns the register descriptors and every control, and keeps them in step.
#include "viewer/Halvex.h"

#include "viewer/AccessibleName.h"

#include "viewer/ControlIds.h"
#include "registers/NumberText.h"
#include "viewer/HexaTextBox.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

// clang-format off
wxBEGIN_EVENT_TABLE(Halvex, wxPanel)
    EVT_COMBOBOX    (ID_REGISTER_COMBO, Halvex::OnRegisterSelected)
    EVT_CHECKLISTBOX(ID_BIT_LIST,       Halvex::OnBitToggled)
    EVT_BUTTON      (ID_UPDATE_BUTTON,  Halvex::OnUpdate)
    EVT_TEXT_ENTER  (ID_HEX_INPUT,      Halvex::OnUpdate)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
// The only characters a key press may put into the entry field.
const char* const HEX_DIGITS[] = {"a", "b", "c", "d", "e", "f", "A", "B", "C", "D", "E",
                                  "F", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
} // namespace

Halvex::Halvex(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
               const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    const wxFont captionFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Arial",
                             wxFONTENCODING_SYSTEM);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_registerCombo = new wxComboBox(this, ID_REGISTER_COMBO, "", wxDefaultPosition, wxSize(295, 24), 0,
                                     nullptr, wxCB_READONLY, wxDefaultValidator, "Combo");
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
        m_registerCombo->Append(m_registers[index].GetComboLabel(), static_cast<void*>(&m_registers[index]));
    m_current = &m_registers[0];
    m_registerCombo->SetSelection(0);
    sizer->Add(m_registerCombo, 0, wxEXPAND, 0);

    m_bitList = new wxCheckListBox(this, ID_BIT_LIST, wxDefaultPosition, wxSize(295, 125), 0, nullptr,
                                   wxLB_EXTENDED, wxDefaultValidator, "listBox");
    RefreshBitList();
    sizer->Add(m_bitList, 0, wxEXPAND, 0);

    // The value row places its children at fixed positions; only the panel's three rows use the sizer.
    auto* valueRow =
        new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(0, 150), wxTAB_TRAVERSAL, "Center");

    auto* valueCaption =
        new wxStaticText(valueRow, wxID_ANY, "Value:", wxPoint(4, 4), wxDefaultSize, 0, "staticText");
    valueCaption->SetFont(captionFont);

    m_valueText = new wxStaticText(valueRow, wxID_ANY, "$00", wxPoint(50, 4), wxDefaultSize, 0, "staticText");
    m_valueText->SetFont(captionFont);

    // The include style must be given to the constructor: SetIncludes only fills the list of a
    // validator that already filters by it.
    wxArrayString includes;
    for (const char* digit : HEX_DIGITS)
        includes.Add(digit);
    wxTextValidator hexValidator(wxFILTER_INCLUDE_CHAR_LIST, nullptr);
    hexValidator.SetIncludes(includes);

    m_hexInput = new HexaTextBox(valueRow, ID_HEX_INPUT, "", wxPoint(190, 4), wxSize(50, 20),
                                 wxTE_PROCESS_ENTER, hexValidator, "text");
    m_hexInput->SetMaxLength(2);

    new wxButton(valueRow, ID_UPDATE_BUTTON, "Update", wxPoint(240, 4), wxSize(50, 20), 0, wxDefaultValidator,
                 "button");

    m_descriptionText = new wxStaticText(valueRow, ID_DESCRIPTION, "", wxPoint(0, 25), wxSize(294, 100),
                                         wxSUNKEN_BORDER | wxST_NO_AUTORESIZE, "staticText");
    sizer->Add(valueRow, 0, wxEXPAND, 0);

    RefreshValue();

    // Names for screen readers: the field, the bit list and the description box have no caption of
    // their own on the screen.
    SetAccessibleName(*m_hexInput, "Value in hexadecimal");
    SetAccessibleName(*m_bitList, "Bits of the register");
    SetAccessibleName(*m_descriptionText, "Description of the value");

    SetAutoLayout(true);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    sizer->Fit(this);
}

void Halvex::RefreshBitList()
{
    // Only during construction, before the combo box is filled, is there no current register; the
    // check keeps both display operations safe to call at any time.
    if (!m_current)
        return;

    m_bitList->Clear();
    for (int row = 0; row < 8; ++row)
    {
        const int bit = 7 - row;
        m_bitList->Append(m_current->GetBitLabel(bit));
        m_bitList->Check(static_cast<unsigned int>(row), ((m_current->m_value >> bit) & 1) != 0);
    }
}

void Halvex::RefreshValue()
{
    // As in RefreshBitList: no current register only while the constructor runs.
    if (!m_current)
    {
        m_valueText->SetLabel("$00");
        m_descriptionText->SetLabel(wxString());
        return;
    }

    m_valueText->SetLabel(wxS("$") + wxString::FromAscii(HexText(m_current->m_value, 2).c_str()));
    m_descriptionText->SetLabel(m_current->GetDescription());
}

void Halvex::OnRegisterSelected(wxCommandEvent& /*event*/)
{
    const int selection = m_registerCombo->GetSelection();
    if (selection == wxNOT_FOUND)
        return;

    m_current =
        static_cast<VDPRegInfo*>(m_registerCombo->GetClientData(static_cast<unsigned int>(selection)));
    RefreshBitList();
    RefreshValue();
}

void Halvex::OnBitToggled(wxCommandEvent& event)
{
    const int row = event.GetInt();
    // Never true once the panel is built; kept so that a toggle can never write through null.
    if (!m_current)
        return;

    const int bit = 7 - row;
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    if (m_bitList->IsChecked(static_cast<unsigned int>(row)))
        m_current->m_value = static_cast<std::uint8_t>(m_current->m_value | mask);
    else
        m_current->m_value = static_cast<std::uint8_t>(m_current->m_value & ~mask);
    RefreshValue();
}

void Halvex::OnUpdate(wxCommandEvent& /*event*/)
{
    wxString text = m_hexInput->GetValue();
    long number = 0;
    text.Trim(true);
    // Read as strtol reads base 16: a leading part that is a number counts even when more follows,
    // and text with no digits at all leaves the number at 0. This relies on ToLong storing what
    // strtol read even when it reports failure for the rest of the text: the toolkit's documentation
    // promises the value only on success, but its implementation (3.2) stores it either way, and the
    // tests pin that reading.
    if (!text.empty())
        text.ToLong(&number, 16);

    m_hexInput->SetValue(wxString());
    // The low byte, also of a negative number's two's complement: -1 gives 0xFF.
    m_current->m_value = static_cast<std::uint8_t>(static_cast<unsigned long>(number) & 0xFFu);
    RefreshBitList();
    RefreshValue();
}
