#pragma once
// Every test fails when the log shows an error line it did not expect: an exception a behaviour threw, a
// scene that did not load, a broken store are logged and the game goes on, so without this a test can
// pass over a fault it never looked at. A test that provokes an error names a piece of each line it
// expects; the list holds for that test only.
#include <string>

namespace rb::test {

// The running test expects error lines that contain `piece` (any number of them).
void ExpectErrorLine(std::string piece);

// The same check for the standard error of a game run in a child process: its "[error] ..." lines count
// as the running test's own.
void CheckErrorLinesOf(const std::string& output);

}  // namespace rb::test
