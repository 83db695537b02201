// The viewer panel right after start: its control tree, register list, bit rows, value and entry field.
#include "tests/gui/GuiTest.h"

#include "tests/common/ExpectedRegisters.h"
#include "viewer/Halvex.h"
#include "viewer/HexaTextBox.h"
#include "app/MainFrame.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include <set>

namespace
{
using PanelLayoutTest = GuiTest;

// The control classes that the table below can ask for; IsKind turns each into a run-time type
// check.
enum class Kind
{
    Combo,
    CheckList,
    Panel,
    StaticText,
    HexField,
    Button
};

// Tests with dynamic_cast, so an object of a derived class also counts as its base kind, and a
// null window is of no kind.
bool IsKind(wxWindow* window, Kind kind)
{
    switch (kind)
    {
    case Kind::Combo:
        return dynamic_cast<wxComboBox*>(window) != nullptr;
    case Kind::CheckList:
        return dynamic_cast<wxCheckListBox*>(window) != nullptr;
    case Kind::Panel:
        return dynamic_cast<wxPanel*>(window) != nullptr;
    case Kind::StaticText:
        return dynamic_cast<wxStaticText*>(window) != nullptr;
    // Asks for the panel's own field class, so a plain wxTextCtrl in its place would fail.
    case Kind::HexField:
        return dynamic_cast<HexaTextBox*>(window) != nullptr;
    case Kind::Button:
        return dynamic_cast<wxButton*>(window) != nullptr;
    }
    return false;
}

// One control as the panel must create it, in creation order. A requested size is what the control
// was created with, which the toolkit keeps as its minimum size; -1 means none was requested.
struct ExpectedControl
{
    const char* what;
    // Chooses both the child list the control is looked up in and the parent it must have.
    bool inValueRow;
    Kind kind;
    int id; // wxID_ANY: the toolkit picks one
    // Compared only for static texts and buttons; for the other kinds it is left empty and
    // ignored.
    const char* label;
    wxPoint position; // wxDefaultPosition: placed by the sizer
    wxSize requestedSize;
    // The flags that must be set. The control may carry others besides, so 0 demands nothing.
    long style;
    const char* name;
};

const ExpectedControl CONTROL_TREE[] = {
    {"register combo box", false, Kind::Combo, 50, "", wxDefaultPosition, {295, 24}, wxCB_READONLY, "Combo"},
    {"bit list", false, Kind::CheckList, 100, "", wxDefaultPosition, {295, 125}, wxLB_EXTENDED, "listBox"},
    {"value row", false, Kind::Panel, wxID_ANY, "", wxDefaultPosition, {0, 150}, wxTAB_TRAVERSAL, "Center"},
    {"Value: caption", true, Kind::StaticText, wxID_ANY, "Value:", {4, 4}, {-1, -1}, 0, "staticText"},
    {"value text", true, Kind::StaticText, wxID_ANY, "$00", {50, 4}, {-1, -1}, 0, "staticText"},
    {"entry field", true, Kind::HexField, 150, "", {190, 4}, {50, 20}, wxTE_PROCESS_ENTER, "text"},
    {"Update button", true, Kind::Button, 200, "Update", {240, 4}, {50, 20}, 0, "button"},
    {"description text",
     true,
     Kind::StaticText,
     250,
     "",
     {0, 25},
     {294, 100},
     wxSUNKEN_BORDER | wxST_NO_AUTORESIZE,
     "staticText"},
};

TEST_F(PanelLayoutTest, BuildsTheControlTreeInOrder)
{
    Halvex* panel = Panel();
    ASSERT_NE(panel, nullptr);
    const wxWindowList& panelChildren = panel->GetChildren();
    ASSERT_EQ(panelChildren.size(), 3u);
    wxWindow* valueRow = panelChildren[2];
    const wxWindowList& rowChildren = valueRow->GetChildren();
    // The loop below indexes both child lists without checking bounds, so the two counts must
    // match the table: three entries directly in the panel and five in the value row. A new
    // control needs a new entry and a new count here.
    ASSERT_EQ(rowChildren.size(), 5u);

    size_t panelIndex = 0;
    size_t rowIndex = 0;
    for (const ExpectedControl& expected : CONTROL_TREE)
    {
        SCOPED_TRACE(expected.what);
        // Each parent has its own counter, so an entry is matched with the next unused child of
        // its parent. The entry field, sixth in the table, is child 2 of the value row, after the
        // caption and the value text.
        wxWindow* control = expected.inValueRow ? rowChildren[rowIndex++] : panelChildren[panelIndex++];
        EXPECT_TRUE(IsKind(control, expected.kind));
        EXPECT_EQ(control->GetParent(), expected.inValueRow ? valueRow : panel);
        if (expected.id == wxID_ANY)
        {
            // The toolkit takes automatic ids from a negative range, so the sign tells them from
            // the fixed ids, which are positive.
            EXPECT_LT(control->GetId(), 0) << "expected an id picked by the toolkit";
        }
        else
        {
            EXPECT_EQ(control->GetId(), expected.id);
        }
        EXPECT_EQ(control->GetName(), expected.name);
        if (expected.kind == Kind::StaticText || expected.kind == Kind::Button)
        {
            EXPECT_EQ(control->GetLabel(), expected.label);
        }
        if (expected.position != wxDefaultPosition)
        {
            EXPECT_EQ(control->GetPosition(), expected.position);
        }
        if (expected.requestedSize != wxDefaultSize)
        {
            EXPECT_EQ(control->GetMinSize(), expected.requestedSize);
        }
        // The actual size is checked only inside the value row, whose controls have fixed
        // positions and keep the size they asked for. The panel's three rows are stretched by the
        // sizer: the value row asks for width 0 and still gets the full width.
        if (expected.inValueRow && expected.requestedSize != wxDefaultSize)
        {
            EXPECT_EQ(control->GetSize(), expected.requestedSize);
        }
        // Masking with the expected flags ignores any that the toolkit adds on its own.
        EXPECT_EQ(control->GetWindowStyleFlag() & expected.style, expected.style);
        // Only the entry field filters its input.
        EXPECT_EQ(control->GetValidator() != nullptr, expected.kind == Kind::HexField);
    }
}

TEST_F(PanelLayoutTest, StacksThreeFullWidthRowsWithoutGaps)
{
    Halvex* panel = Panel();
    wxSizer* sizer = panel->GetSizer();
    ASSERT_NE(sizer, nullptr);
    auto* box = dynamic_cast<wxBoxSizer*>(sizer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetOrientation(), wxVERTICAL);
    ASSERT_EQ(sizer->GetItemCount(), 3u);

    // The top expected for the next row. Adding up the actual heights means that a gap or an
    // overlap fails the check; with heights of 24, 125 and 150 the tops would be 0, 24 and 149.
    int y = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i);
        wxSizerItem* item = sizer->GetItem(i);
        // The rows must be in the sizer in the order in which they were created.
        EXPECT_EQ(item->GetWindow(), panel->GetChildren()[i]);
        // With proportion 0 a row keeps its own height and takes no share of spare vertical space,
        // while wxEXPAND stretches it across the width.
        EXPECT_EQ(item->GetProportion(), 0);
        EXPECT_TRUE(item->GetFlag() & wxEXPAND);
        EXPECT_EQ(item->GetBorder(), 0);
        // The rows are the sizer's items; each control starts at the top of its row. (A Windows combo
        // box is not as tall as its row: Windows fixes its height by the font.)
        const wxRect row = item->GetRect();
        const wxRect rect = item->GetWindow()->GetRect();
        EXPECT_EQ(row.x, 0);
        EXPECT_EQ(row.y, y);
        EXPECT_EQ(row.width, panel->GetClientSize().x);
        EXPECT_EQ(rect.GetTopLeft(), row.GetTopLeft());
        EXPECT_EQ(rect.width, row.width);
        y += row.height;
    }
    // Setting a sizer turns this on; it makes the panel lay out its rows again whenever its size
    // changes.
    EXPECT_TRUE(panel->GetAutoLayout());
}

TEST_F(PanelLayoutTest, ListsTheTwentyRegistersWithTheirDescriptorsAndSelectsTheFirst)
{
    wxComboBox* combo = Combo();
    Halvex* panel = Panel();
    // Fatal, because the loop below uses the combo box index to read the expected registers.
    ASSERT_EQ(combo->GetCount(), EXPECTED_REGISTERS.size());
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_EQ(combo->GetValue(), "00: Mode Set Register #1");

    // The bounds of the panel object in memory. A descriptor that is a member of the panel lies
    // between them, while one allocated separately would normally lie outside.
    const char* const panelBegin = reinterpret_cast<const char*>(panel);
    const char* const panelEnd = panelBegin + sizeof(Halvex);
    std::set<void*> descriptors;
    for (unsigned int i = 0; i < combo->GetCount(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(combo->GetString(i), EXPECTED_REGISTERS[i].comboLabel);
        void* data = combo->GetClientData(i);
        ASSERT_NE(data, nullptr);
        // The item designates one of the panel's own descriptors.
        EXPECT_GE(static_cast<const char*>(data), panelBegin);
        EXPECT_LT(static_cast<const char*>(data), panelEnd);
        // The second part of the result is false when the pointer is already in the set, so two
        // items that share a descriptor fail here.
        EXPECT_TRUE(descriptors.insert(data).second);
        // Client data is an untyped pointer, so this cast is right only as long as the panel
        // attaches pointers to VDPRegInfo itself; attaching another type would still compile.
        const auto* reg = static_cast<VDPRegInfo*>(data);
        EXPECT_EQ(reg->m_number, EXPECTED_REGISTERS[i].number);
        EXPECT_EQ(reg->GetComboLabel(), combo->GetString(i));
        EXPECT_EQ(reg->m_value, 0);
    }
}

TEST_F(PanelLayoutTest, ShowsRegisterZeroUntickedWithAnEmptyDescription)
{
    wxCheckListBox* list = BitList();
    ASSERT_EQ(list->GetCount(), 8u);
    for (unsigned int row = 0; row < 8; ++row)
        EXPECT_EQ(list->GetString(row),
                  wxString::Format("$0%u: %s", 7 - row, EXPECTED_REGISTERS[0].bitsHighToLow[row]));
    EXPECT_EQ(Ticks(), "00000000");
    EXPECT_EQ(ValueText()->GetLabel(), "$00");
    // The control exists from the start but holds no text for this register.
    EXPECT_EQ(DescriptionText()->GetLabel(), "");
    EXPECT_EQ(DescriptionText()->GetSize(), wxSize(294, 100));
    EXPECT_EQ(HexInput()->GetValue(), "");
}

TEST_F(PanelLayoutTest, CaptionAndValueAreBoldTenPointArial)
{
    // The search is limited to this frame and finds the value row by the name it has in the
    // control table.
    wxWindow* row = wxWindow::FindWindowByName("Center", m_frame);
    // The caption has no fixed id to look it up by, so it is taken as the first child created in
    // the row.
    wxWindow* caption = row->GetChildren()[0];
    // The cast gives both list elements the same pointer type, which the loop needs to deduce the
    // type of the braced list.
    for (wxWindow* text : {caption, static_cast<wxWindow*>(ValueText())})
    {
        SCOPED_TRACE(text->GetLabel());
        const wxFont font = text->GetFont();
        EXPECT_EQ(font.GetPointSize(), 10);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_FALSE(font.GetUnderlined());
        EXPECT_EQ(font.GetFaceName(), "Arial");
    }
    // Every other control keeps the default font.
    for (wxWindow* other : {static_cast<wxWindow*>(DescriptionText()), static_cast<wxWindow*>(HexInput()),
                            static_cast<wxWindow*>(UpdateButton()), static_cast<wxWindow*>(BitList())})
        EXPECT_NE(other->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << other->GetName();
}

// Covers the set of characters the validator accepts; the limit of two characters shows in the
// typing tests.
TEST_F(PanelLayoutTest, EntryFieldTakesTwoHexDigitsOnly)
{
    auto* validator = dynamic_cast<wxTextValidator*>(HexInput()->GetValidator());
    ASSERT_NE(validator, nullptr);
    // With this flag the validator refuses any character that is not in its list.
    EXPECT_TRUE(validator->HasFlag(wxFILTER_INCLUDE_CHAR_LIST));
    // One-character include strings end up in the validator's character list, in order.
    EXPECT_EQ(validator->GetCharIncludes(), "abcdefABCDEF0123456789");
    EXPECT_TRUE(validator->GetIncludes().empty());
    // A window keeps its own clone of the validator it is given, and that clone has to be tied to
    // the field whose input it filters.
    EXPECT_EQ(validator->GetWindow(), HexInput());
    EXPECT_TRUE(HexInput()->IsSingleLine());
    EXPECT_TRUE(HexInput()->IsEditable());
}

TEST_F(PanelLayoutTest, ValueTextFitsItsLabelWhileTheDescriptionKeepsItsSize)
{
    // Taken before the label changes, since setting a longer label resizes the control at once.
    const wxSize before = ValueText()->GetSize();
    ValueText()->SetLabel("$00 and a much longer label");
    EXPECT_GT(ValueText()->GetSize().x, before.x);

    // Two lines of 500 characters and ten lines in all ask for far more width than the control
    // has. It was created with wxST_NO_AUTORESIZE, so it must stay at 294 by 100, where the value
    // text above grows.
    DescriptionText()->SetLabel(wxString('x', 500) + "\n" + wxString('y', 500) + "\nz\nz\nz\nz\nz\nz\nz\nz");
    EXPECT_EQ(DescriptionText()->GetSize(), wxSize(294, 100));
}
} // namespace
