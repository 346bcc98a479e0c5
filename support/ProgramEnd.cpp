/*
 * Ends the program through a replaceable handler, or std::exit when none is set.
 */
#include "support/ProgramEnd.h"

#include <cstdlib>

namespace platform {
namespace {
ProgramEndHandler currentHandler;
}

void endProgram(int exitCode) {
    if (currentHandler) {
        currentHandler(exitCode);
        // A handler may return; without this the process would exit anyway.
        return;
    }
    std::exit(exitCode);
}

ProgramEndHandler setProgramEndHandler(ProgramEndHandler handler) {
    ProgramEndHandler previous = std::move(currentHandler);
    currentHandler = std::move(handler);
    return previous;
}

}  // namespace platform
