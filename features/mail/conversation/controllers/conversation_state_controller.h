#pragma once

#include "core/data/media/pending_media_follower.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/reaction.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/pending_edits.h"
#include "features/mail/conversation/data/conversation_item_list_model.h"
#include "features/mail/conversation/data/conversation_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace lyrette {

class OrvantaAPI;
struct LibraryShare;

// Owns the thread of one conversation: reads it from the conversation watch stream, puts
// music items the server finishes resolving into it, and sets or resets reactions
// optimistically, falling back to the server's value when a request fails.
class ConversationStateController : public StateController<ConversationState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by ConversationScope")
  Q_PROPERTY(lyrette::ConversationState state READ state NOTIFY stateChanged)
  Q_PROPERTY(lyrette::ConversationItemListModel* items READ items CONSTANT)
  Q_PROPERTY(QString correspondentId READ correspondentId CONSTANT)

 public:
  ConversationStateController(std::shared_ptr<OrvantaAPI> api, QString correspondentId,
                              QObject* parent = nullptr);
  ~ConversationStateController() override;

  const QString& correspondentId() const { return _correspondentId; }
  ConversationItemListModel* items() { return &_itemsModel; }

  // Never fails.
  QCoro::Task<> loadConversation();
  // Raises the read's failure to the caller after the handler has ended.
  QCoro::Task<> refresh();
  // A refresh nobody waits for (a visit, after a send): its failure ends as a warning.
  Q_INVOKABLE void startRefresh();
  // True when the server accepted; false at once for a letter not in the thread.
  QCoro::Task<bool> react(QString letterId, Reaction reaction,
                          std::optional<QString> message = std::nullopt);
  QCoro::Task<bool> resetReaction(QString letterId);

 private:
  struct ReactionChange {
    std::optional<Reaction> reaction;
    std::optional<QString> message;
    std::optional<ModerationRule> messageRemoved;
  };

  QCoro::Task<> _syncConversation(bool fresh);
  void _takeList(const QList<ConversationItem>& letters);
  void _absorbMedia(const Media& resolved);
  void _setReaction(const QString& letterId, const ConversationItem& shown);
  void _setError(std::exception_ptr error);
  QCoro::Task<bool> _changeReaction(QString handler, ConversationItem letter, ReactionChange change,
                                    std::function<QCoro::Task<LibraryShare>()> request);

  std::shared_ptr<OrvantaAPI> _api;
  QString _correspondentId;
  PendingEdits<ConversationItem> _edits;
  PendingMediaFollower _follower;
  ConversationItemListModel _itemsModel;
};

}  // namespace lyrette
