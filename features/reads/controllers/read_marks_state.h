#pragma once

#include "core/data/models/read_marks.h"
#include "core/utils/controllers/state_type.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>

namespace lyrette {

// What the user has seen as far as this client knows: the server's marks united with every
// local report, and the reactions to the user's letters seen since the shell was built.
struct ReadMarksState {
  Q_GADGET
  QML_VALUE_TYPE(readMarksState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(bool hasError READ hasError CONSTANT)

 public:
  StateType stateType = StateType::idle;
  ReadMarks marks{};
  QSet<QString> seenReactions{};
  std::exception_ptr error{};

  bool hasError() const { return bool(error); }
  // Whether the marks hold an entry, possibly empty, for the correspondent.
  bool hasConversation(const QString& correspondentId) const;

  bool operator==(const ReadMarksState&) const = default;
};

}  // namespace lyrette
