// What the user does to the panel and what it then shows: registers chosen, bits ticked, values entered.
#include "tests/gui/GuiTest.h"

#include "tests/common/ExpectedRegisters.h"
#include "app/MainFrame.h"

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{
UserAction Choose(int index)
{
    return {UserAction::ChooseWithMouse, index};
}
UserAction ChooseByKeys(int index)
{
    return {UserAction::ChooseWithKeys, index};
}
// Rows count from the top while bits count from the bottom, so row n stands for bit 7 - n:
// Click(1) on an unticked register sets bit 6 and gives $40.
UserAction Click(int row)
{
    return {UserAction::ClickRow, row};
}
UserAction Type(const char* keys)
{
    return {UserAction::Type, 0, keys};
}
// Both constants are copied into the case tables below while those are initialised. They must stay
// defined above the tables, because globals of one source file are initialised in the order of
// their definitions.
const UserAction ENTER{UserAction::PressEnter};
const UserAction UPDATE{UserAction::ClickUpdate};

struct InteractionCase
{
    const char* name;
    // Performed in order on one frame, so each action starts from the state the previous one left.
    std::vector<UserAction> actions;
    int selected; // the combo box item shown at the end
    const char* value;
    const char* ticks; // top row first
    // The text left in the entry field at the end: empty once it has been submitted, but still
    // there when only the register was changed.
    const char* field;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type.
void PrintTo(const InteractionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Interaction : public GuiTest, public testing::WithParamInterface<InteractionCase>
{
};

// The checks run only after the last action, so a case describes an end state. For example, "81"
// and Enter give 10000001, and a click on row 0 then clears bit 7 and leaves $01.
TEST_P(Interaction, ShowsTheExpectedRegisterValueTicksAndField)
{
    for (const UserAction& action : GetParam().actions)
    {
        SCOPED_TRACE(testing::Message() << action);
        // A fatal assertion inside a helper ends only that helper. The wrapper ends the test as
        // well, so that later actions do not run on a panel in an unexpected state.
        ASSERT_NO_FATAL_FAILURE(Perform(action));
    }
    EXPECT_EQ(Combo()->GetSelection(), GetParam().selected);
    EXPECT_EQ(ValueText()->GetLabel(), GetParam().value);
    EXPECT_EQ(Ticks(), GetParam().ticks);
    EXPECT_EQ(HexInput()->GetValue(), GetParam().field);
}

// Indexes of the combo box: 1 is register 1, 2 register 2, 5 register 5, 9 register 12.
const InteractionCase INTERACTION_CASES[] = {
    {"TickingASecondRowSetsBit6", {Choose(1), Click(1)}, 1, "$40", "01000000", ""},
    {"ARegisterKeepsItsValueWhileAnotherIsShown",
     {Choose(1), Click(1), Choose(2), Choose(1)},
     1,
     "$40",
     "01000000",
     ""},
    {"AnotherRegisterShowsItsOwnValue", {Choose(1), Click(1), Choose(2)}, 2, "$00", "00000000", ""},
    {"TickingTheTopRowSetsBit7", {Click(0)}, 0, "$80", "10000000", ""},
    {"UntickingTheTopRowClearsIt", {Click(0), Click(0)}, 0, "$00", "00000000", ""},
    {"TickingTheBottomRowSetsBit0", {Click(7)}, 0, "$01", "00000001", ""},
    {"TickingTwoRowsSetsTwoBits", {Click(2), Click(6)}, 0, "$22", "00100010", ""},
    {"TypedDigitAndUpdate", {Type("a"), UPDATE}, 0, "$0A", "00001010", ""},
    {"TypedDigitsAndEnter", {Type("Ff"), ENTER}, 0, "$FF", "11111111", ""},
    {"TypedDigitsOtherCaseAndEnter", {Type("fF"), ENTER}, 0, "$FF", "11111111", ""},
    {"UpdateTwiceSetsZeroTheSecondTime", {Type("Ff"), ENTER, UPDATE}, 0, "$00", "00000000", ""},
    {"UpdateOnAnEmptyFieldSetsZero", {Click(0), Click(7), UPDATE}, 0, "$00", "00000000", ""},
    {"TypedValueGoesToTheRegisterChosenLast", {Type("3c"), Choose(5), UPDATE}, 5, "$3C", "00111100", ""},
    {"ChoosingARegisterLeavesTheFieldAlone", {Type("3c"), Choose(5)}, 5, "$00", "00000000", "3c"},
    {"TheFirstRegisterKeepsZeroWhenAnotherGetsTheValue",
     {Type("3c"), Choose(5), UPDATE, Choose(0)},
     0,
     "$00",
     "00000000",
     ""},
    {"ATickAfterAnEnteredValueChangesOneBit", {Type("81"), ENTER, Click(0)}, 0, "$01", "00000001", ""},
    {"ChoosingWithTheKeysWorksToo",
     {ChooseByKeys(9), Click(0), ChooseByKeys(2), ChooseByKeys(9)},
     9,
     "$80",
     "10000000",
     ""},
};

// The case names become part of the test names, so each must be unique in its table and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Interaction, testing::ValuesIn(INTERACTION_CASES),
                         [](const testing::TestParamInfo<InteractionCase>& param)
                         { return param.param.name; });

// A paste into the entry field, then Enter or Update. Toolkits differ in what a paste puts into the
// field: wxWidgets 3.2.2 inserts the text as it is, 3.2.8 only its allowed characters.
struct PasteCase
{
    const char* name;
    const char* pasted;
    UserAction submit;
    // Both values follow from strtol in base 16, cut to the low byte. Pasted as it is, "-f" reads
    // as -15 and gives $F1; filtered, only "f" is left and gives $0F.
    const char* value;         // where the text is pasted as it is
    const char* valueFiltered; // where only the allowed characters are pasted
};

void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class Pasting : public GuiTest, public testing::WithParamInterface<PasteCase>
{
};

TEST_P(Pasting, SetsTheValueOfWhatTheFieldTook)
{
    // Bit 7 is set first, so that a paste giving zero shows as a change.
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    // The first call finds its answer by pasting into the field itself, so it has to come before
    // the paste under test.
    const bool filtered = PastesAreFiltered();
    ASSERT_NO_FATAL_FAILURE(PasteIntoField(GetParam().pasted));
    ASSERT_NO_FATAL_FAILURE(Perform(GetParam().submit));
    const wxString value = filtered ? GetParam().valueFiltered : GetParam().value;
    EXPECT_EQ(ValueText()->GetLabel(), value);
    // Mid(1) drops the dollar sign, so "$F1" becomes "F1" and the expected ticks are 11110001.
    EXPECT_EQ(Ticks(), ExpectedTicks(StrtolByte(value.Mid(1).utf8_string())));
    // Submitting empties the field whatever it held, including a text that gave zero.
    EXPECT_EQ(HexInput()->GetValue(), "");
}

const PasteCase PASTE_CASES[] = {
    {"MinusOneIsAllOnes", "-1", UPDATE, "$FF", "$01"},
    {"LeadingBlankIsSkipped", " 7", ENTER, "$07", "$07"},
    {"TrailingBlankIsTrimmed", "7 ", UPDATE, "$07", "$07"},
    {"TextWithoutDigitsIsZero", "x7", UPDATE, "$00", "$07"},
    {"PrefixAloneIsZero", "0x", UPDATE, "$00", "$00"},
    {"NegativeDigitIsItsLowByte", "-f", UPDATE, "$F1", "$0F"},
    {"DigitThenJunkKeepsTheDigit", "7g", UPDATE, "$07", "$07"},
    {"TextLongerThanTheFieldInsertsNothing", "123", UPDATE, "$00", "$00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Pasting, testing::ValuesIn(PASTE_CASES),
                         [](const testing::TestParamInfo<PasteCase>& param) { return param.param.name; });

TEST_F(GuiTest, EveryRegisterShowsItsOwnRowsAndStartsAtZero)
{
    for (int index = 0; index < static_cast<int>(EXPECTED_REGISTERS.size()); ++index)
    {
        SCOPED_TRACE(testing::Message() << "item " << index);
        ASSERT_NO_FATAL_FAILURE(ChooseRegister(index, ChooseBy::Keyboard));
        const ExpectedRegister& expected = EXPECTED_REGISTERS[static_cast<size_t>(index)];
        // Fatal, because the loop below reads eight rows by index.
        ASSERT_EQ(BitList()->GetCount(), 8u);
        // The labels count down as the rows go down: row 0 starts with "$07:" and row 7 with
        // "$00:".
        for (unsigned int row = 0; row < 8; ++row)
            EXPECT_EQ(BitList()->GetString(row),
                      wxString::Format("$0%u: %s", 7 - row, expected.bitsHighToLow[row]));
        EXPECT_EQ(ValueText()->GetLabel(), "$00");
        EXPECT_EQ(Ticks(), "00000000");
    }
}

TEST_F(GuiTest, TheValueAlwaysReadsAsTwoCapitalDigits)
{
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", "$00"}, {"a", "$0A"}, {"A5", "$A5"}, {"ff", "$FF"}, {"10", "$10"}};
    // All the cases share one frame. Enter empties the field each time, which gives the next text
    // room for its two characters; "10" is read in base 16 and shows $10.
    for (const auto& c : cases)
    {
        TypeIntoField(c.typed);
        PressInField(WXK_RETURN);
        EXPECT_EQ(ValueText()->GetLabel(), c.shown) << "typed " << c.typed;
    }
}

// Counts the events the panel handles while it is being built: there must be none.
class HandledEventCounter : public wxEventFilter
{
public:
    // The filter list is global and holds a plain pointer to this object, so the destructor must
    // take it out again before the object goes away.
    HandledEventCounter() { wxEvtHandler::AddFilter(this); }
    ~HandledEventCounter() override { wxEvtHandler::RemoveFilter(this); }
    // A copy would not have been added to the filter list, yet its destructor would try to remove
    // it.
    HandledEventCounter(const HandledEventCounter&) = delete;
    HandledEventCounter& operator=(const HandledEventCounter&) = delete;

    // The toolkit calls this before the normal handling of an event, for any window and not just
    // the panel.
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        // The wxEVT_ names are variables and not compile-time constants, so a switch could not be
        // used here.
        if (type == wxEVT_COMBOBOX || type == wxEVT_CHECKLISTBOX || type == wxEVT_BUTTON ||
            type == wxEVT_TEXT_ENTER)
            ++m_count;
        // Lets the event go on to its usual handlers, so counting does not change what happens.
        return Event_Skip;
    }
    int m_count = 0;
};

// Uses no fixture, because GuiTest opens the frame in its set-up, before a counter in the test
// body could exist.
TEST(PanelConstruction, RaisesNoEventThatThePanelHandles)
{
    // Must exist before the frame is opened, or events raised during construction would be missed.
    HandledEventCounter counter;
    auto* frame = OpenMainFrame();
    // Yielding until the frame is on screen also delivers events that construction left in the
    // queue, so they are counted too.
    ASSERT_TRUE(WaitFor([frame] { return frame->IsShownOnScreen(); }));
    EXPECT_EQ(counter.m_count, 0);
    frame->Destroy();
    // Destroy only schedules the deletion of a top-level window. Yielding until the list is empty
    // lets it finish, so no frame is left over for the next test.
    EXPECT_TRUE(WaitFor([] { return wxTopLevelWindows.empty(); }));
}
} // namespace
