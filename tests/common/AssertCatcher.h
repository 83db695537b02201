// Turns the toolkit's assertions into test failures instead of dialogs or silent messages.
#pragma once

// Installs the handler; every assertion from then on fails the running test, unless an
// ExpectedAssertions object is alive, which counts them instead.
void InstallAssertCatcher();

class ExpectedAssertions
{
public:
    ExpectedAssertions();
    ~ExpectedAssertions();
    ExpectedAssertions(const ExpectedAssertions&) = delete;
    ExpectedAssertions& operator=(const ExpectedAssertions&) = delete;

    int Count() const;
};
