#pragma once
#include <gtest/gtest.h>

// Every GUI test starts from the same program state: the program-wide values, the program folder and
// the look (no skin). Whatever a test changed of them is put back when it ends (fixtures set the work
// folder and hand-off values freely), so a test binary passes when run as one process; with
// CORVIDANE_REPORT_STATE set, each test that changed them is named on standard error. A new
// program-wide value is added to the snapshot in ProgramStateGuard.cpp.
class ProgramStateGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;
};
