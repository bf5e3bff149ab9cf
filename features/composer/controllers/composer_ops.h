#pragma once

#include <QCoroTask>
#include <QString>

namespace lyrette {

struct ComposerState;

// What the letter editor reads and drives of its composer: the controller in the app, a small
// fake in tests.
class ComposerOps {
 public:
  virtual ~ComposerOps() = default;
  virtual const ComposerState& composerState() const = 0;
  virtual void dismissTrackError() = 0;
  virtual void clearSearch() = 0;
  virtual void setQuery(const QString& text) = 0;
  virtual QCoro::Task<> search(QString text) = 0;
  // Fails when the link is refused.
  virtual QCoro::Task<> setUrl(QString link) = 0;
  virtual void setNote(const QString& text) = 0;
  virtual void toggleSelf() = 0;
  virtual void toggleRecipient(const QString& friendId) = 0;
};

}  // namespace lyrette
