// The one register-set type: writes set what they name, layers lay over what came before (a register
// with no single value unsets the one below until a value settles it), and writes to the numbers past
// 23 are kept once each.
#include "registers/RegisterSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(RegisterSet, AWriteSetsTheRegisterItNamesAndNoOther)
{
    RegisterSet set;
    set.Write(0x8134);
    set.Write(0x9702);
    EXPECT_EQ(set[0x01], 0x34);
    EXPECT_EQ(set[0x17], 0x02);
    EXPECT_EQ(set.set.count(), 2u);
    EXPECT_TRUE(set.IsSet(0x01) && set.IsSet(0x17));
    EXPECT_TRUE(set.unknownWrites.empty());
}

TEST(RegisterSet, WritesPastRegister23AreKeptOnceEachInTheOrderWritten)
{
    RegisterSet set;
    for (const std::uint16_t word :
         {std::uint16_t{0x9F00}, std::uint16_t{0x9801}, std::uint16_t{0x9F02}, std::uint16_t{0x9803}})
        set.Write(word);
    EXPECT_EQ(set.unknownWrites, (std::vector<int>{0x1F, 0x18}));
    EXPECT_TRUE(set.set.none());
}

TEST(RegisterSet, ALayerSetsOnlyWhatItHoldsAndTheRestKeepTheirValues)
{
    RegisterSet below = RegisterSet::Whole();
    below.Set(0x02, 0x30);
    below.Set(0x0F, 0x02);
    below.Write(0x9900);
    RegisterSet layer;
    layer.Write(0x8F04);
    layer.Write(0x9A00);
    layer.Write(0x9900); // already noted below: not listed twice
    below.Overlay(layer);
    EXPECT_EQ(below[0x02], 0x30);
    EXPECT_EQ(below[0x0F], 0x04);
    EXPECT_TRUE(below.set.all());
    EXPECT_EQ(below.unknownWrites, (std::vector<int>{0x19, 0x1A}));

    RegisterSet empty;
    empty.Overlay(layer);
    EXPECT_EQ(empty.set.count(), 1u);
    EXPECT_EQ(empty[0x0F], 0x04);
}

TEST(RegisterSet, ARegisterWithNoSingleValueIsWrittenButNotSet)
{
    RegisterSet set;
    set.Set(0x01, 0x74);
    set.SetUncertain(0x01);
    EXPECT_FALSE(set.IsSet(0x01));
    EXPECT_TRUE(set.IsUncertain(0x01));
    // The value it had is gone: nothing reads it as if it were one of the paths' values.
    EXPECT_EQ(set[0x01], 0x00);
    set.Write(0x817C);
    EXPECT_TRUE(set.IsSet(0x01));
    EXPECT_FALSE(set.IsUncertain(0x01));
    EXPECT_EQ(set[0x01], 0x7C);
}

// A layer with no single value for a register unsets what came below; one that sets it settles it; one
// that says nothing of it leaves it as it was.
struct LayerCase
{
    const char* name;
    bool belowSet; // the register has a value below
    bool belowUncertain;
    bool layerSets; // the layer sets it to $3C
    bool layerUncertain;
    bool set; // what the register is after the layer
    bool uncertain;
    std::uint8_t value;
};

class RegisterSetLayers : public testing::TestWithParam<LayerCase>
{
};

TEST_P(RegisterSetLayers, AnUncertainRegisterIsSettledOnlyByAValue)
{
    const LayerCase& c = GetParam();
    RegisterSet below;
    below.Set(0x02, 0x30); // a neighbour that no layer touches
    if (c.belowSet)
        below.Set(0x0C, 0x81);
    if (c.belowUncertain)
        below.SetUncertain(0x0C);
    RegisterSet layer;
    if (c.layerSets)
        layer.Set(0x0C, 0x3C);
    if (c.layerUncertain)
        layer.SetUncertain(0x0C);
    below.Overlay(layer);
    EXPECT_EQ(below.IsSet(0x0C), c.set);
    EXPECT_EQ(below.IsUncertain(0x0C), c.uncertain);
    EXPECT_EQ(below[0x0C], c.value);
    EXPECT_TRUE(below.IsSet(0x02));
    EXPECT_FALSE(below.IsUncertain(0x02));
    EXPECT_EQ(below[0x02], 0x30);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterSetLayers,
    testing::Values(LayerCase{"UncertainOverAValue", true, false, false, true, false, true, 0x00},
                    LayerCase{"UncertainOverNothing", false, false, false, true, false, true, 0x00},
                    LayerCase{"AValueOverUncertain", false, true, true, false, true, false, 0x3C},
                    LayerCase{"NothingOverUncertain", false, true, false, false, false, true, 0x00},
                    LayerCase{"NothingOverAValue", true, false, false, false, true, false, 0x81}),
    [](const testing::TestParamInfo<LayerCase>& param) { return std::string(param.param.name); });
