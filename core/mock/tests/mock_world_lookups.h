#pragma once

// Lookups the mock backend's tests share.

#include "core/mock/mock_catalog.h"
#include "core/mock/mock_world.h"

#include <stdexcept>

namespace lyrette::testing {

// The catalogue's nth track name, counted from 1.
inline QString title(int n) {
  return MockCatalog::trackNames().at(n - 1);
}

// A letter of the outbox by its id.
inline const MockOutboxLetter& sent(const MockWorld& world, const QString& id) {
  for (const auto& letter : world.outbox()) {
    if (letter.id == id) return letter;
  }
  throw std::out_of_range(id.toStdString());
}

}  // namespace lyrette::testing
