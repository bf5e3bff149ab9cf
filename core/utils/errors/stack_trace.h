#pragma once

#include <QString>

namespace lyrette {

// The calling thread's stack, one frame a line ("#<n> <function> at <file>:<line>", or the
// module and address where no debug information says more), innermost first. skipFrames
// leaves out that many frames above the caller. The first capture loads the process's symbols
// (tens of milliseconds), later ones reuse them: capture on the report path only, never for
// failures that are merely logged.
QString currentStack(int skipFrames = 0);

}  // namespace lyrette
