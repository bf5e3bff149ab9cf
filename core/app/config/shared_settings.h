#pragma once

#include <QCoroTask>

namespace lyrette {

class PreferenceStore;

// The settings the app role shares with the share-target process.
namespace SharedSettings {
// Adopts them into the share-target process's store. Both roles run as one program with one
// preference file on this platform, so there is nothing to carry over.
QCoro::Task<> adoptInto(PreferenceStore& preferences);
}  // namespace SharedSettings

}  // namespace lyrette
