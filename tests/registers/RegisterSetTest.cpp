// The one register-set type: writes set what they name, layers lay over what came before, and
// writes to the numbers past 23 are kept once each.
#include "registers/RegisterSet.h"

#include <gtest/gtest.h>

#include <cstdint>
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
