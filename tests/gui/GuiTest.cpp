// A fixture that opens the real main frame and helpers that act on it through real input events.
#include "tests/gui/GuiTest.h"

#include "viewer/ControlIds.h"
#include "viewer/Halvex.h"
#include "app/MainFrame.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>

std::uint8_t StrtolByte(std::string text)
{
    while (!text.empty() && std::string(" \t\n\v\f\r").find(text.back()) != std::string::npos)
        text.pop_back();
    const long number = std::strtol(text.c_str(), nullptr, 16);
    return static_cast<std::uint8_t>(static_cast<unsigned long>(number) & 0xFFu);
}

wxString ExpectedTicks(std::uint8_t value)
{
    wxString ticks;
    for (int bit = 7; bit >= 0; --bit)
        ticks += ((value >> bit) & 1) ? '1' : '0';
    return ticks;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        wxYield();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxMilliSleep(5);
    }
}

namespace
{
template <class Control> Control* FindControl(wxWindow* top, long id)
{
    return dynamic_cast<Control*>(wxWindow::FindWindowById(id, top));
}

// Counts the events of one type that reach a window, and lets them go on. A key release arrives after
// its press has been handled, so counting releases tells that a key was dealt with even when it
// changed nothing; the drop-down events tell that the register list opened or closed.
template <class Event> class EventCounter
{
public:
    EventCounter(wxWindow* window, wxEventTypeTag<Event> type) : m_window(window), m_type(type)
    {
        m_window->Bind(m_type, &EventCounter::OnEvent, this);
    }
    ~EventCounter() { m_window->Unbind(m_type, &EventCounter::OnEvent, this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int Count() const { return m_count; }

private:
    void OnEvent(Event& event)
    {
        ++m_count;
        event.Skip();
    }

    wxWindow* m_window;
    wxEventTypeTag<Event> m_type;
    int m_count = 0;
};
} // namespace

void GuiTest::SetUp()
{
    m_frame = OpenMainFrame();
    ASSERT_TRUE(WaitFor([this] { return m_frame->IsShownOnScreen() && HexInput()->IsShownOnScreen(); }));
}

void GuiTest::TearDown()
{
    m_frame->Destroy();
    EXPECT_TRUE(WaitFor([] { return wxTopLevelWindows.empty(); }));
}

Halvex* GuiTest::Panel() const
{
    return dynamic_cast<Halvex*>(wxWindow::FindWindowByName("panel", m_frame));
}
wxComboBox* GuiTest::Combo() const
{
    return FindControl<wxComboBox>(m_frame, ID_REGISTER_COMBO);
}
wxCheckListBox* GuiTest::BitList() const
{
    return FindControl<wxCheckListBox>(m_frame, ID_BIT_LIST);
}
wxStaticText* GuiTest::ValueText() const
{
    // The value text has no id of its own: it is the second static text of the value row.
    wxWindow* row = wxWindow::FindWindowByName("Center", m_frame);
    int seen = 0;
    for (wxWindow* child : row->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && ++seen == 2)
            return text;
    return nullptr;
}
wxStaticText* GuiTest::DescriptionText() const
{
    return FindControl<wxStaticText>(m_frame, ID_DESCRIPTION);
}
wxTextCtrl* GuiTest::HexInput() const
{
    return FindControl<wxTextCtrl>(m_frame, ID_HEX_INPUT);
}
wxButton* GuiTest::UpdateButton() const
{
    return FindControl<wxButton>(m_frame, ID_UPDATE_BUTTON);
}

wxString GuiTest::Ticks() const
{
    wxString ticks;
    for (unsigned int row = 0; row < BitList()->GetCount(); ++row)
        ticks += BitList()->IsChecked(row) ? '1' : '0';
    return ticks;
}

void GuiTest::ClickAt(wxWindow* window, const wxPoint& point)
{
    // Two clicks close in place and time make a double click, which selects a word in a text field
    // and activates a list row: keep separate clicks apart by more than the double-click time.
    static wxPoint lastPoint(-100, -100);
    static auto lastTime = std::chrono::steady_clock::time_point();
    const wxPoint screen = window->ClientToScreen(point);
    const auto apart = std::chrono::milliseconds(450); // GTK's double-click time is 400 ms
    if (std::abs(screen.x - lastPoint.x) < 16 && std::abs(screen.y - lastPoint.y) < 16)
    {
        const auto wait = lastTime + apart - std::chrono::steady_clock::now();
        if (wait > std::chrono::steady_clock::duration::zero())
            wxMilliSleep(
                static_cast<unsigned long>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    }

    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    sim.MouseClick();
    lastPoint = screen;
    lastTime = std::chrono::steady_clock::now();
}

void GuiTest::PressInField(int keycode, int modifiers)
{
    EventCounter<wxKeyEvent> releases(HexInput(), wxEVT_KEY_UP);
    wxUIActionSimulator sim;
    sim.Char(keycode, modifiers);
    ASSERT_TRUE(WaitFor([&] { return releases.Count() >= 1; })) << "key " << keycode << " never arrived";
}

void GuiTest::FocusField()
{
    wxTextCtrl* field = HexInput();
    // The keyboard follows the pointer when no window manager gives focus, so click the field first;
    // a field that has the focus already is left alone, as a click would move its cursor.
    if (wxWindow::FindFocus() == field)
        return;
    ClickAt(field, wxPoint(field->GetClientSize().x / 2, field->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor([field] { return wxWindow::FindFocus() == field; }));
}

void GuiTest::TypeIntoField(const wxString& text)
{
    FocusField();
    for (const wxUniChar ch : text)
    {
        const char c = static_cast<char>(ch.GetValue());
        PressInField(c, wxIsupper(c) ? wxMOD_SHIFT : 0);
    }
}

void GuiTest::ChooseRegister(int index, ChooseBy how)
{
    wxComboBox* combo = Combo();
    const int from = combo->GetSelection();
    const wxSize size = combo->GetClientSize();
    const int step = index > from ? WXK_DOWN : WXK_UP;
    wxUIActionSimulator sim;

    if (how == ChooseBy::Mouse)
    {
        EventCounter<wxCommandEvent> opened(combo, wxEVT_COMBOBOX_DROPDOWN);
        EventCounter<wxCommandEvent> closed(combo, wxEVT_COMBOBOX_CLOSEUP);
        ClickAt(combo, wxPoint(size.x - 10, size.y / 2));
        ASSERT_TRUE(WaitFor([&] { return opened.Count() > 0; })) << "the register list did not open";
        for (int i = 0; i < std::abs(index - from); ++i)
            sim.Char(step);
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return closed.Count() > 0; })) << "the register list did not close";
    }
    else
    {
        if (wxWindow::FindFocus() != combo)
        {
            ClickAt(combo, wxPoint(size.x / 3, size.y / 2));
            ASSERT_TRUE(WaitFor([combo] { return wxWindow::FindFocus() == combo; }));
        }
        for (int i = 0; i < std::abs(index - from); ++i)
            sim.Char(step);
    }
    // The selection changes in the same dispatch that runs the panel's handler.
    ASSERT_TRUE(WaitFor([combo, index] { return combo->GetSelection() == index; }))
        << "register item " << index << " was not chosen";
}

void GuiTest::ClickRow(int row)
{
    wxCheckListBox* list = BitList();
    const bool wasTicked = list->IsChecked(static_cast<unsigned int>(row));
    // Find the row on screen: the check box sits at the left end of the row. A row out of view is
    // scrolled in first; the list scrolls smoothly, over several frames, so then wait until the row
    // stays in the same place.
    const int checkBoxX = 10;
    int top = -1;
    int bottom = -1;
    auto findRow = [&]
    {
        top = bottom = -1;
        for (int y = 0; y < list->GetClientSize().y; ++y)
        {
            if (list->HitTest(wxPoint(checkBoxX, y)) != row)
                continue;
            if (top < 0)
                top = y;
            bottom = y;
        }
        return top >= 0 && bottom - top >= 18; // rows are some 22 pixels high: wholly in view
    };
    if (!findRow())
    {
        list->EnsureVisible(row);
        int lastTop = -1;
        auto steadySince = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitFor(
            [&]
            {
                const bool found = findRow();
                const auto now = std::chrono::steady_clock::now();
                if (top != lastTop)
                    steadySince = now;
                lastTop = top;
                return found && now - steadySince > std::chrono::milliseconds(60);
            }))
            << "row " << row << " is not on screen";
    }

    ClickAt(list, wxPoint(checkBoxX, (top + bottom) / 2));
    ASSERT_TRUE(WaitFor([&] { return list->IsChecked(static_cast<unsigned int>(row)) != wasTicked; }))
        << "row " << row << " did not change its tick";
}

void GuiTest::ClickUpdate()
{
    wxButton* button = UpdateButton();
    EventCounter<wxCommandEvent> clicks(button, wxEVT_BUTTON);
    ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor([&] { return clicks.Count() > 0; })) << "the Update button did not react";
}

void GuiTest::PasteIntoField(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();

    FocusField();
    PressInField('v', wxMOD_CONTROL);

    // The field asks for the clipboard's text and inserts it when the answer arrives. Reading the
    // clipboard here as well waits behind that request, so the field has dealt with the paste once
    // this read is answered.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject readBack;
    wxTheClipboard->GetData(readBack);
    wxTheClipboard->Close();
    EXPECT_EQ(readBack.GetText(), text);
}

bool GuiTest::PastesAreFiltered()
{
    static std::optional<bool> filtered;
    if (!filtered)
    {
        PasteIntoField("-1");
        const wxString took = HexInput()->GetValue();
        EXPECT_TRUE(took == "-1" || took == "1") << "pasting -1 left " << testing::PrintToString(took);
        filtered = took == "1";
        HexInput()->ChangeValue(wxString());
    }
    return *filtered;
}

wxString GuiTest::FieldAfterPaste(const wxString& text)
{
    wxString inserted;
    for (const wxUniChar c : text)
        if (!PastesAreFiltered() || (c.IsAscii() && std::isxdigit(static_cast<unsigned char>(c.GetValue()))))
            inserted += c;
    return inserted.length() <= 2 ? inserted : wxString();
}

void GuiTest::Perform(const UserAction& action)
{
    switch (action.kind)
    {
    case UserAction::ChooseWithMouse:
        return ChooseRegister(action.number, ChooseBy::Mouse);
    case UserAction::ChooseWithKeys:
        return ChooseRegister(action.number, ChooseBy::Keyboard);
    case UserAction::ClickRow:
        return ClickRow(action.number);
    case UserAction::Type:
        return TypeIntoField(action.text);
    case UserAction::PressEnter:
        FocusField();
        return PressInField(WXK_RETURN);
    case UserAction::ClickUpdate:
        return ClickUpdate();
    case UserAction::Paste:
        return PasteIntoField(action.text);
    }
}

std::ostream& operator<<(std::ostream& os, const UserAction& action)
{
    switch (action.kind)
    {
    case UserAction::ChooseWithMouse:
        return os << "choose item " << action.number << " with the mouse";
    case UserAction::ChooseWithKeys:
        return os << "choose item " << action.number << " with the keys";
    case UserAction::ClickRow:
        return os << "click row " << action.number;
    case UserAction::Type:
        return os << "type \"" << action.text << '"';
    case UserAction::PressEnter:
        return os << "press Enter";
    case UserAction::ClickUpdate:
        return os << "click Update";
    case UserAction::Paste:
        return os << "paste \"" << action.text << '"';
    }
    return os;
}
