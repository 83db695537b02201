// Long random sequences of user actions through real input, each followed by a comparison of what
// the panel shows with a small reference model of the twenty register values.
//
// HALVEX_RANDOM_ACTIONS sets how many actions (100 unless set); HALVEX_SEED the seed (a number, or
// "random" for a new one each run). The seed is printed, and a failure names it and the action's
// number, so any run can be replayed.
#include "tests/gui/GuiTest.h"

#include "registers/VDPRegisterSet.h"

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace
{
unsigned long SeedFromEnvironment()
{
    const char* text = std::getenv("HALVEX_SEED");
    if (!text || !*text)
        return 20261215;
    if (std::string(text) == "random")
        return std::random_device{}();
    return std::strtoul(text, nullptr, 10);
}

int ActionCountFromEnvironment()
{
    const char* text = std::getenv("HALVEX_RANDOM_ACTIONS");
    return text && *text ? std::atoi(text) : 100;
}

class RandomActions : public GuiTest
{
protected:
    // One random step: the actions to perform, and what it does to the reference model.
    std::vector<UserAction> NextStep(std::mt19937& rng)
    {
        static const char* const DIGITS = "0123456789abcdefABCDEF";
        static const char* const PASTES[] = {"-1", " 7", "7 ",  "x7", "0x", "+f", "-f", "f",
                                             "A",  "7g", "\t5", "  ", "ff", "-0", "0X", "zz"};
        auto pick = [&rng](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); };
        const auto submit =
            pick(2) == 0 ? UserAction{UserAction::PressEnter} : UserAction{UserAction::ClickUpdate};

        const int roll = pick(100);
        if (roll < 20)
        {
            m_current = pick(20);
            return {{pick(2) == 0 ? UserAction::ChooseWithMouse : UserAction::ChooseWithKeys, m_current}};
        }
        if (roll < 55)
        {
            const int row = pick(8);
            m_values[static_cast<size_t>(m_current)] ^= static_cast<std::uint8_t>(1u << (7 - row));
            return {{UserAction::ClickRow, row}};
        }
        if (roll < 80)
        {
            std::string typed;
            for (int i = pick(2) + 1; i > 0; --i)
                typed += DIGITS[pick(22)];
            m_values[static_cast<size_t>(m_current)] = StrtolByte(typed);
            return {{UserAction::Type, 0, typed}, submit};
        }
        if (roll < 85)
        {
            m_values[static_cast<size_t>(m_current)] = 0;
            return {submit};
        }
        const char* pasted = PASTES[pick(static_cast<int>(std::size(PASTES)))];
        m_values[static_cast<size_t>(m_current)] = StrtolByte(FieldAfterPaste(pasted).utf8_string());
        return {{UserAction::Paste, 0, pasted}, submit};
    }

    void ExpectPanelMatchesModel()
    {
        const std::uint8_t value = m_values[static_cast<size_t>(m_current)];
        EXPECT_EQ(Combo()->GetSelection(), m_current);
        EXPECT_EQ(ValueText()->GetLabel(), wxString::Format("$%02X", value));
        EXPECT_EQ(Ticks(), ExpectedTicks(value));
        EXPECT_EQ(HexInput()->GetValue(), "");

        // The description is the one the register model gives for that register and value.
        VDPRegInfo& reference = m_reference[m_current];
        reference.m_value = value;
        EXPECT_EQ(DescriptionText()->GetLabel(), reference.GetDescription());
    }

    VDPRegisterSet m_reference;

    std::array<std::uint8_t, 20> m_values{};
    int m_current = 0;
};

TEST_F(RandomActions, PanelAlwaysAgreesWithTheReferenceModel)
{
    const unsigned long seed = SeedFromEnvironment();
    const int count = ActionCountFromEnvironment();
    std::cout << "random actions: seed " << seed << ", " << count
              << " actions (replay with HALVEX_SEED=" << seed << " HALVEX_RANDOM_ACTIONS=" << count << ")"
              << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));

    for (int n = 0; n < count; ++n)
    {
        const std::vector<UserAction> step = NextStep(rng);
        testing::Message what;
        what << "seed " << seed << ", action " << n << ":";
        for (const UserAction& action : step)
            what << " " << action << ";";
        SCOPED_TRACE(what);

        for (const UserAction& action : step)
            ASSERT_NO_FATAL_FAILURE(Perform(action));
        ExpectPanelMatchesModel();
        if (HasFailure())
            return;
        if ((n + 1) % 500 == 0)
            std::cout << "  " << n + 1 << " actions agree" << std::endl;
    }

    // Every register still holds the value the model says, seen by choosing each in turn.
    for (int index = 0; index < 20; ++index)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", final check of item " << index);
        ASSERT_NO_FATAL_FAILURE(ChooseRegister(index, ChooseBy::Keyboard));
        m_current = index;
        ExpectPanelMatchesModel();
    }
}
} // namespace
