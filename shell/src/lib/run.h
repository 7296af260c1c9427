// Start and end of the process.
#pragma once

namespace inkwhirl {

// The executable's entry; the arguments are not read. Returns the exit code.
int programEntry(int argc, char** argv);

void programMain();

// Builds the application and runs the message loop; the process ends from inside with the
// loop's exit code, or with 101 when start-up fails. Does not return.
[[noreturn]] void run();

}  // namespace inkwhirl
