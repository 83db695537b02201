// A fixture that opens the real main frame and helpers that act on it through real input events.
#include "GuiTest.h"

#include "ControlIds.h"
#include "Halvex.h"
#include "MainFrame.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>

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

// Counts releases of keys that reach a window: a release arrives after its press has been handled,
// so it tells that a key was dealt with even when the key changed nothing.
class KeyReleaseCounter
{
public:
    explicit KeyReleaseCounter(wxWindow* window) : m_window(window)
    {
        m_window->Bind(wxEVT_KEY_UP, &KeyReleaseCounter::OnKeyUp, this);
    }
    ~KeyReleaseCounter() { m_window->Unbind(wxEVT_KEY_UP, &KeyReleaseCounter::OnKeyUp, this); }
    KeyReleaseCounter(const KeyReleaseCounter&) = delete;
    KeyReleaseCounter& operator=(const KeyReleaseCounter&) = delete;

    int Count() const { return m_count; }

private:
    void OnKeyUp(wxKeyEvent& event)
    {
        ++m_count;
        event.Skip();
    }

    wxWindow* m_window;
    int m_count = 0;
};
} // namespace

void GuiTest::SetUp()
{
    m_frame = new MainFrame(nullptr, "Torvane", 50, 50, 300, 300);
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
    const auto apart = std::chrono::milliseconds(600);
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
    KeyReleaseCounter releases(HexInput());
    wxUIActionSimulator sim;
    sim.Char(keycode, modifiers);
    ASSERT_TRUE(WaitFor([&] { return releases.Count() >= 1; })) << "key " << keycode << " never arrived";
}

void GuiTest::TypeIntoField(const wxString& text)
{
    wxTextCtrl* field = HexInput();
    // The keyboard follows the pointer when no window manager gives focus, so click the field first;
    // a field that has the focus already is left alone, as a click would move its cursor.
    if (wxWindow::FindFocus() != field)
    {
        ClickAt(field, wxPoint(field->GetClientSize().x / 2, field->GetClientSize().y / 2));
        ASSERT_TRUE(WaitFor([field] { return wxWindow::FindFocus() == field; }));
    }
    for (const wxUniChar ch : text)
    {
        const char c = static_cast<char>(ch.GetValue());
        PressInField(c, wxIsupper(c) ? wxMOD_SHIFT : 0);
    }
}
