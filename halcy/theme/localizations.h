#pragma once

#include <QString>

namespace halcy {

// The design system's own texts; the application supplies translated ones.
class HalcyLocalizations {
 public:
  virtual ~HalcyLocalizations() = default;
  // The label of a flight's scrim.
  virtual QString dismissLabel() const = 0;
  // The label of the activity indicator.
  virtual QString inProgressLabel() const = 0;
};

class DefaultHalcyLocalizations final : public HalcyLocalizations {
 public:
  QString dismissLabel() const override { return QStringLiteral("Dismiss"); }
  QString inProgressLabel() const override { return QStringLiteral("In progress"); }
  static const DefaultHalcyLocalizations& instance();
};

}  // namespace halcy
