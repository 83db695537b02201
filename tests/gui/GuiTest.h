// A fixture that opens the real main frame and helpers that act on it through real input events.
#pragma once

#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>
#include <wx/string.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

class MainFrame;
class Halvex;
class wxCheckListBox;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;
class wxButton;

// The value a text in the entry field stands for, by the C library's own reading: trailing white
// space removed, then strtol in base 16, keeping the low byte.
std::uint8_t StrtolByte(std::string text);

// What the bit list shows for a value: 8 characters, '1' for a ticked row, bit 7 first.
wxString ExpectedTicks(std::uint8_t value);

// Yields to the toolkit until the condition holds or the time runs out; true if it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// One thing a user does to the panel, as the interaction tests describe it.
struct UserAction
{
    enum Kind
    {
        ChooseWithMouse, // number: the combo box item
        ChooseWithKeys,  // number: the combo box item
        ClickRow,        // number: the bit list row, 0 on top
        Type,            // text: the keys typed into the entry field
        PressEnter,      // in the entry field
        ClickUpdate,
        Paste // text: pasted into the entry field
    };
    UserAction(Kind what, int itemOrRow = 0, std::string keysOrText = {})
        : kind(what), number(itemOrRow), text(std::move(keysOrText))
    {
    }

    Kind kind;
    int number;
    std::string text;
};

std::ostream& operator<<(std::ostream& os, const UserAction& action);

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

    // Gives the entry field the keyboard focus with a click, unless it has it already.
    void FocusField();
    // Clicks the field and types the text key by key, returning once the field has seen every key
    // released, whether or not it took the character.
    void TypeIntoField(const wxString& text);
    // Presses one key (a character or a WXK_ code) in the field and waits until its release arrives.
    void PressInField(int keycode, int modifiers = 0);

    // Does what the action says through real input and waits until the panel has dealt with it.
    void Perform(const UserAction& action);

    // Left click at a point given in the window's client coordinates.
    void ClickAt(wxWindow* window, const wxPoint& point);

    enum class ChooseBy
    {
        Mouse,   // open the list with the arrow button, walk to the item, press Enter
        Keyboard // focus the combo box and step with the arrow keys
    };
    // Chooses an item of the register combo box as a user does, and waits until it is selected.
    void ChooseRegister(int index, ChooseBy how = ChooseBy::Mouse);

    // Clicks the check box of a bit list row (scrolling it into view first) and waits for its tick to
    // change.
    void ClickRow(int row);

    // Clicks the Update button and waits until the click has been handled.
    void ClickUpdate();

    // Puts the text on the clipboard and pastes it into the field with Ctrl+V, returning once the
    // field has dealt with the paste, whether or not it took the text.
    void PasteIntoField(const wxString& text);

    // Whether the running toolkit passes pasted text through the field's validator, which keeps only
    // the allowed characters (wxWidgets 3.2.8 does; 3.2.2 pastes the text as it is). Found out once,
    // by pasting into the real field.
    bool PastesAreFiltered();
    // What the empty field holds after pasting the text: the text as the toolkit lets it through,
    // inserted whole when it fits in two characters, otherwise nothing.
    wxString FieldAfterPaste(const wxString& text);

    MainFrame* m_frame = nullptr;
};
