#pragma once

#include <QString>

namespace lyrette {

// What the developer tools show for one choice: a label and a one-line detail.
struct DebugChoice {
  QString label{};
  QString detail{};

  bool operator==(const DebugChoice&) const = default;
};

}  // namespace lyrette
