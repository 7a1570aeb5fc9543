// The main of every test executable: GoogleTest with the check that fails a test on an error line it did
// not expect (support/error_lines.h).
#include <gtest/gtest.h>

namespace rb::test {
void InstallErrorLineCheck();
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  rb::test::InstallErrorLineCheck();
  return RUN_ALL_TESTS();
}
