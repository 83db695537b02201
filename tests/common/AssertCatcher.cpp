// Turns the toolkit's assertions into test failures instead of dialogs or silent messages.
#include "tests/common/AssertCatcher.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace
{
int g_expecting = 0;
int g_caught = 0;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    if (g_expecting > 0)
    {
        ++g_caught;
        return;
    }
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}
} // namespace

void InstallAssertCatcher()
{
    wxSetAssertHandler(FailOnAssert);
}

ExpectedAssertions::ExpectedAssertions()
{
    ++g_expecting;
    g_caught = 0;
}

ExpectedAssertions::~ExpectedAssertions()
{
    --g_expecting;
}

int ExpectedAssertions::Count() const
{
    return g_caught;
}
