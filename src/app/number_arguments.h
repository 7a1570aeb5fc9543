#pragma once
// Checks of the command line's numbers, with short messages that say what was expected and what came
// (CLI11 puts the option's name first): "--frames: expected a whole number from 0, got 'abc'".
#include <CLI/CLI.hpp>

namespace rb::app {

// A whole number from 0 to `max`.
CLI::Validator WholeNumber(long long max);
// A finite number from 0.
CLI::Validator NonNegativeNumber();
// A window size "WIDTHxHEIGHT", each from 320 to 8192.
CLI::Validator WindowSize();
// Reads a size that WindowSize() accepted.
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace rb::app
