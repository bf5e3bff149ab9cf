#pragma once

#include "core/data/models/conversation_item.h"
#include "core/utils/controllers/state_type.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>

#include <exception>

namespace lyrette {

// The thread of one conversation, newest letter first as the server sends it, with the
// reaction edits in flight applied.
struct ConversationState {
  Q_GADGET
  QML_VALUE_TYPE(conversationState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(bool hasData READ hasData CONSTANT)
  Q_PROPERTY(bool hasError READ hasError CONSTANT)
  Q_PROPERTY(int itemCount READ itemCount CONSTANT)

 public:
  StateType stateType = StateType::idle;
  QList<ConversationItem> items{};
  std::exception_ptr error{};

  bool hasData() const { return stateType == StateType::success || !items.isEmpty(); }
  bool hasError() const { return bool(error); }
  int itemCount() const { return int(items.size()); }

  bool operator==(const ConversationState&) const = default;
};

// Where screen readers visit the parts of the conversation screen, in this order.
namespace ConversationReadingOrders {
Q_NAMESPACE
QML_NAMED_ELEMENT(ConversationReadingOrder)
enum class ConversationReadingOrder { back, capsule, thread, latest, field };
Q_ENUM_NS(ConversationReadingOrder)
}  // namespace ConversationReadingOrders

using ConversationReadingOrder = ConversationReadingOrders::ConversationReadingOrder;

// A value's reading position is its index.
constexpr int readingPositionOf(ConversationReadingOrder part) {
  return int(part);
}

}  // namespace lyrette
