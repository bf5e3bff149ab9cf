#pragma once

#include <QString>

namespace halcy {

// The file the scene graph keeps its compiled GPU programs in: "pipelines.cache" in the
// process's cache folder.
QString halcyPipelineCacheFile();

// Keeps the scene graph's compiled GPU programs across runs in `file`: read when a window's
// graphics start (once a run has written it), written when they end, at exit. Qt 6.4 takes the
// file from the process environment when the first window is made, so this must run before
// that; a file named there by the user stays. Qt checks what it reads against the backend and
// driver and ignores a file it cannot use.
void halcyKeepPipelineCache(const QString& file = halcyPipelineCacheFile());

}  // namespace halcy
