// Runs the GUI tests inside a real toolkit session on the current (virtual) display, without a main
// loop: each test opens the real frame and drives it with simulated input, yielding while it waits.
#include "tests/common/AssertCatcher.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace
{
// The test runner owns the command line, so the base OnInit, which would parse it, is not called.
class TestApp final : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display, so the build can list them anywhere.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot start the toolkit: is there a display?\n");
        return 1;
    }
    InstallAssertCatcher();
    wxTheApp->CallOnInit();

    const int result = RUN_ALL_TESTS();

    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
