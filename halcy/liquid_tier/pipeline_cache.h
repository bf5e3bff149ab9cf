#pragma once

#include <QString>

namespace halcy {

// The file the scene graph keeps its compiled GPU programs in: "pipelines.cache" in the
// process's cache folder.
QString halcyPipelineCacheFile();

// A kept cache larger than this is not one the scene graph wrote: it is neither read nor kept.
inline constexpr qint64 kHalcyPipelineCacheMaxBytes = 32 * 1024 * 1024;

// Keeps the scene graph's compiled GPU programs across runs in `file`: read when a window's
// graphics start (once a run has kept it), written when they end. Qt 6.4 takes both files from
// the process environment when the first window is made, so this must run before that; files
// named there by the user stay. Qt is handed only what this process checked or made: `file` to
// read when it is a regular file (no link) within kHalcyPipelineCacheMaxBytes, and a new file
// beside it to write. Qt checks what it reads against the backend and driver and ignores a file
// it cannot use.
void halcyKeepPipelineCache(const QString& file = halcyPipelineCacheFile());

// Once the windows are gone (their graphics have written their programs): renames what they
// wrote over the kept file, replacing whatever stands there without writing through it, or
// drops it when it is no regular file within the cap. Does nothing unless halcyKeepPipelineCache
// gave Qt a file to write.
void halcyStorePipelineCache();

}  // namespace halcy
