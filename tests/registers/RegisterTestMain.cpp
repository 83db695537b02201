// Runs the register model's tests with the toolkit's assertions reported as test failures.
#include "tests/common/AssertCatcher.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InstallAssertCatcher();
    return RUN_ALL_TESTS();
}
