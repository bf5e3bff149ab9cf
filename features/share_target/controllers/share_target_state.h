#pragma once

#include "core/utils/controllers/state_type.h"
#include "core/utils/patch.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

namespace lyrette {

// What the share-target window landed with.
struct ShareTargetState {
  Q_GADGET
  QML_VALUE_TYPE(shareTargetState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(bool signedIn MEMBER signedIn CONSTANT)

 public:
  StateType stateType = StateType::idle;
  std::optional<QString> text{};
  std::optional<QString> recipientId{};
  // A session existed when the text landed.
  bool signedIn = false;

  struct Changes {
    Patch<StateType> stateType{};
    Patch<std::optional<QString>> text{};
    Patch<std::optional<QString>> recipientId{};
    Patch<bool> signedIn{};
  };
  ShareTargetState copyWith(const Changes& changes) const {
    return ShareTargetState{
        .stateType = changes.stateType.valueOr(stateType),
        .text = changes.text.valueOr(text),
        .recipientId = changes.recipientId.valueOr(recipientId),
        .signedIn = changes.signedIn.valueOr(signedIn),
    };
  }

  bool operator==(const ShareTargetState&) const = default;
};

}  // namespace lyrette
