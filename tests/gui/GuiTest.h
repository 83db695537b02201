// A fixture that opens the real main frame and helpers that act on it through real input events.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>
#include <wx/window.h>

#include <functional>

class MainFrame;
class Halvex;
class wxCheckListBox;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;
class wxButton;

// Yields to the toolkit until the condition holds or the time runs out; true if it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

class GuiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The frame's controls, found by id as the user's events find them.
    Halvex* Panel() const;
    wxComboBox* Combo() const;
    wxCheckListBox* BitList() const;
    wxStaticText* ValueText() const;
    wxStaticText* DescriptionText() const;
    wxTextCtrl* HexInput() const;
    wxButton* UpdateButton() const;

    // What the bit list shows: 8 characters, '1' for a ticked row, top row first.
    wxString Ticks() const;

    // Clicks the field and types the text key by key, returning once the field has seen every key
    // released, whether or not it took the character.
    void TypeIntoField(const wxString& text);
    // Presses one key (a character or a WXK_ code) in the field and waits until its release arrives.
    void PressInField(int keycode, int modifiers = 0);

    // Left click at a point given in the window's client coordinates.
    void ClickAt(wxWindow* window, const wxPoint& point);

    MainFrame* m_frame = nullptr;
};
