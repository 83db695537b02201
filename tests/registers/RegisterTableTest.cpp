// The twenty descriptors as the panel gets them: order, numbers, titles, captions and classes.
#include "tests/common/ExpectedRegisters.h"
#include "registers/VDPRegisterSet.h"
#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>

namespace
{
// Indexes are positions in the panel's list, not register numbers: the class list below skips 6,
// 8, 9 and 14, so index 6 holds VDPReg7. Anything that looks up a register by its number must
// compare m_number.
TEST(RegisterTable, HoldsTheTwentyRegistersInOrderWithTheirTexts)
{
    VDPRegisterSet registers;
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
    {
        SCOPED_TRACE(testing::Message() << "index " << index);
        const ExpectedRegister& expected = EXPECTED_REGISTERS[static_cast<size_t>(index)];
        const VDPRegInfo& reg = registers[index];

        EXPECT_EQ(reg.m_number, expected.number);
        EXPECT_EQ(reg.GetComboLabel(), expected.comboLabel);
        EXPECT_EQ(reg.m_value, 0);
        EXPECT_EQ(reg.m_description, "");
        for (int row = 0; row < 8; ++row)
        {
            // The expected captions run from bit 7 down while m_bitLabels is indexed by bit, so
            // row 0 checks bit 7 and row 7 checks bit 0.
            const int bit = 7 - row;
            const char* caption = expected.bitsHighToLow[static_cast<size_t>(row)];
            EXPECT_EQ(reg.m_bitLabels[bit], caption) << "bit " << bit;
            EXPECT_EQ(reg.GetBitLabel(bit), wxString::Format("$0%d: %s", bit, caption));
        }
    }
}

TEST(RegisterTable, EachRegisterHasItsOwnClass)
{
    const std::type_index expectedClasses[VDPRegisterSet::COUNT] = {
        typeid(VDPReg0),  typeid(VDPReg1),  typeid(VDPReg2),  typeid(VDPReg3),  typeid(VDPReg4),
        typeid(VDPReg5),  typeid(VDPReg7),  typeid(VDPReg10), typeid(VDPReg11), typeid(VDPReg12),
        typeid(VDPReg13), typeid(VDPReg15), typeid(VDPReg16), typeid(VDPReg17), typeid(VDPReg18),
        typeid(VDPReg19), typeid(VDPReg20), typeid(VDPReg21), typeid(VDPReg22), typeid(VDPReg23)};

    VDPRegisterSet registers;
    // typeid on a reference to a polymorphic object gives its run-time class, so a slot built as
    // the wrong subclass fails even if its texts match.
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
        EXPECT_EQ(std::type_index(typeid(registers[index])), expectedClasses[index]) << "index " << index;
}

TEST(RegisterTable, DescriptorsAreDistinctWithTheirOwnValues)
{
    VDPRegisterSet registers;
    std::set<const VDPRegInfo*> seen;
    // insert returns false in second for an address already seen, so two indexes that share one
    // object fail here.
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
        EXPECT_TRUE(seen.insert(&registers[index]).second) << "index " << index;

    // One write at index 3, then a read of all twenty, shows a value stored in common.
    registers[3].m_value = 0x42;
    for (int index = 0; index < VDPRegisterSet::COUNT; ++index)
        EXPECT_EQ(registers[index].m_value, index == 3 ? 0x42 : 0) << "index " << index;
}
} // namespace
