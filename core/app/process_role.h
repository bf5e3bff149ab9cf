#pragma once

#include <QString>

namespace lyrette {

// The entry point that started the process.
enum class ProcessRole { app, shareTarget };

inline QString processRoleName(ProcessRole role) {
  return role == ProcessRole::app ? QStringLiteral("app") : QStringLiteral("shareTarget");
}

}  // namespace lyrette
