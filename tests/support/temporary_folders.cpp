// Each test's headless folders go when the test ends, passed or failed, so a whole run in one
// process holds no more than one test's folders at a time.
#include <gtest/gtest.h>

#include "host/headless/temporary_folders.h"

namespace {

class RemoveFoldersAtTestEnd : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { host::headless::RemoveTemporaryFolders(); }
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new RemoveFoldersAtTestEnd);
    return true;
}();

}  // namespace
