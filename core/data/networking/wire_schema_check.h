#pragma once

#include <QCoroTask>

namespace lyrette {

class NetworkCache;
class PreferenceStore;

// The version of the server's JSON shapes that cached answers are stored under.
constexpr int wireSchemaVersion = 7;

// At start-up: answers stored under another wire schema ("cache.schema_version") are
// cleared. The new version is recorded only when the clearing reached the database, so a
// failed clear is tried again at the next start.
QCoro::Task<> checkWireSchema(NetworkCache& cache, PreferenceStore& preferences);

}  // namespace lyrette
