#pragma once

#include "core/app/updates/app_updater.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/patch.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <exception>
#include <optional>

namespace lyrette {

// The self-update state the about page shows. The installed version is fixed at creation.
struct UpdatesState {
  Q_GADGET
  QML_VALUE_TYPE(updatesState)
  Q_PROPERTY(QString version READ versionText CONSTANT)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(QString offerVersion READ offerVersion CONSTANT)
  Q_PROPERTY(bool downloading READ downloading CONSTANT)
  Q_PROPERTY(int progress READ progressValue CONSTANT)
  Q_PROPERTY(bool ready MEMBER ready CONSTANT)
  Q_PROPERTY(bool failed READ failed CONSTANT)

 public:
  std::optional<QString> version{};
  StateType stateType = StateType::idle;
  std::optional<UpdateOffer> offer{};
  std::optional<int> progress{};
  bool ready = false;
  std::exception_ptr error{};

  struct Changes {
    Patch<StateType> stateType{};
    Patch<std::optional<UpdateOffer>> offer{};
    Patch<std::optional<int>> progress{};
    Patch<bool> ready{};
    Patch<std::exception_ptr> error{};
  };
  // version is always kept.
  UpdatesState copyWith(const Changes& changes) const;

  QString versionText() const { return version.value_or(QString()); }
  QString offerVersion() const { return offer ? offer->version : QString(); }
  bool downloading() const { return progress.has_value(); }
  int progressValue() const { return progress.value_or(0); }
  bool failed() const { return error != nullptr; }

  bool operator==(const UpdatesState&) const = default;
};

}  // namespace lyrette
