#pragma once

// "End the program": release every window and leave with exit code 0.
// The program installs the real ending; tests install one that only records,
// so they can see the program would have ended without the test process
// exiting.  Callers must therefore not assume the call never returns.

#include <functional>

namespace platform {

using ProgramEndHandler = std::function<void(int exitCode)>;

void endProgram(int exitCode = 0);
// Returns the handler it replaces.  An empty handler restores the default,
// which exits the process.
ProgramEndHandler setProgramEndHandler(ProgramEndHandler handler);

}  // namespace platform
