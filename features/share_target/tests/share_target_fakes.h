#pragma once

#include "features/share_target/data/share_target_host.h"

#include <QCoroFuture>
#include <QPromise>

#include <memory>
#include <stdexcept>

namespace lyrette::testing {

// A host answering what the test set: an empty text or recipient is none. It can fail, or hold
// its answers until released; it counts the finish calls.
class TestShareHost : public ShareTargetHost {
  Q_OBJECT
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString recipient MEMBER recipient)
  Q_PROPERTY(bool fails MEMBER fails)

 public:
  using ShareTargetHost::ShareTargetHost;

  QString text;
  QString recipient;
  bool fails = false;
  int finishes = 0;
  std::shared_ptr<QPromise<void>> hold;

  QCoro::Task<std::optional<QString>> sharedText() override {
    if (hold) {
      QFuture<void> held = hold->future();
      co_await held;
    }
    if (fails) throw std::runtime_error("channel closed");
    co_return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
  }
  QCoro::Task<std::optional<QString>> suggestedRecipient() override {
    co_return recipient.isEmpty() ? std::nullopt : std::optional<QString>(recipient);
  }
  QCoro::Task<> finish() override {
    ++finishes;
    co_return;
  }
};

}  // namespace lyrette::testing
