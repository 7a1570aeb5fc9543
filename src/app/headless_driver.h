#pragma once
#include "app/app_options.h"

namespace rb::app {

// Runs the game with no window and no sound device, for the given frames or seconds, with a fixed frame
// length that advances real time too; prints the JSON summary line at the end. Returns the exit code.
int RunHeadless(AppOptions& options);

}  // namespace rb::app
