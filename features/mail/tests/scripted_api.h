#pragma once

#include "core/data/sources/remote/orvanta_api.h"

#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lyrette::testing {

// A door a scripted answer waits behind until the test opens it; opening resumes the waiting
// code at once, on the test's own stack, so nothing depends on the event loop.
class Gate {
 public:
  void open() {
    _open = true;
    auto waiting = std::exchange(_waiting, {});
    for (auto handle : waiting) handle.resume();
  }
  bool isOpen() const { return _open; }

  auto operator co_await() {
    struct Awaiter {
      Gate& gate;
      bool await_ready() const noexcept { return gate._open; }
      void await_suspend(std::coroutine_handle<> handle) { gate._waiting.push_back(handle); }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this};
  }

 private:
  bool _open = false;
  std::vector<std::coroutine_handle<>> _waiting;
};

// One step of a scripted answer: wait behind a gate, fail, or give a value.
template <typename T>
struct Step {
  std::optional<T> value{};
  std::exception_ptr failure{};
  std::shared_ptr<Gate> gate{};
};

template <typename T>
Step<T> give(T value) {
  return Step<T>{.value = std::move(value)};
}
template <typename T, typename E>
Step<T> fail(E error) {
  return Step<T>{.failure = std::make_exception_ptr(std::move(error))};
}
template <typename T>
Step<T> waitFor(std::shared_ptr<Gate> gate) {
  return Step<T>{.gate = std::move(gate)};
}

// Answers in turn: each call takes the next script; the last one repeats.
template <typename T>
class Turns {
 public:
  void add(std::vector<Step<T>> script) { _scripts.push_back(std::move(script)); }
  void set(std::vector<Step<T>> script) {
    _scripts.clear();
    add(std::move(script));
  }
  std::vector<Step<T>> next() {
    if (_scripts.empty()) throw std::logic_error("no script for this call");
    if (_scripts.size() == 1) return _scripts.front();
    auto script = std::move(_scripts.front());
    _scripts.erase(_scripts.begin());
    return script;
  }

 private:
  std::vector<std::vector<Step<T>>> _scripts;
};

// The REST client with the calls of the mail and read-marks controllers answered by scripts:
// the server stood in for, with every call recorded.
class ScriptedApi : public OrvantaAPI {
 public:
  ScriptedApi() : OrvantaAPI(nullptr, QStringLiteral("https://scripted.invalid/api")) {}

  QStringList calls;
  Turns<CorrespondentsResponse> correspondents;
  Turns<QList<ConversationItem>> conversation;
  Turns<bool> pin;
  Turns<BlockedUser> block;
  Turns<ReadMarks> readMarks;
  Turns<SeqRanges> library;
  Turns<SeqRanges> conversationReads;
  Turns<LibraryShare> reactions;
  Turns<Media> media;

  QCoro::AsyncGenerator<CorrespondentsResponse> watchCorrespondents(bool fresh) override {
    calls << QStringLiteral("watchCorrespondents%1").arg(fresh ? " fresh" : "");
    return stream(correspondents.next());
  }
  QCoro::AsyncGenerator<QList<ConversationItem>> watchConversation(QString id,
                                                                   bool fresh) override {
    calls << QStringLiteral("watchConversation %1%2").arg(id, fresh ? " fresh" : "");
    return stream(conversation.next());
  }
  QCoro::Task<void> setCorrespondentPinned(QString id, bool pinned) override {
    calls << QStringLiteral("setCorrespondentPinned %1 %2").arg(id).arg(pinned);
    auto script = pin.next();
    co_await answer(std::move(script));
  }
  QCoro::Task<BlockedUser> blockUser(QString id) override {
    calls << QStringLiteral("blockUser %1").arg(id);
    return answer(block.next());
  }
  QCoro::AsyncGenerator<ReadMarks> watchReadMarks(bool fresh) override {
    calls << QStringLiteral("watchReadMarks%1").arg(fresh ? " fresh" : "");
    return stream(readMarks.next());
  }
  QCoro::Task<SeqRanges> readLibrary(SeqRanges ranges) override {
    calls << QStringLiteral("readLibrary %1").arg(ranges.toString());
    return answer(library.next());
  }
  QCoro::Task<SeqRanges> readConversation(QString id, SeqRanges ranges,
                                          QStringList reactionsSeen) override {
    calls << QStringLiteral("readConversation %1 %2 [%3]")
                 .arg(id, ranges.toString(), reactionsSeen.join(u','));
    return answer(conversationReads.next());
  }
  QCoro::Task<LibraryShare> reactToShare(QString id, Reaction reaction,
                                         std::optional<QString> message) override {
    calls << QStringLiteral("reactToShare %1 %2%3")
                 .arg(id, enumNameText(reaction),
                      message ? QStringLiteral(" \"%1\"").arg(*message) : QString());
    return answer(reactions.next());
  }
  QCoro::Task<LibraryShare> resetShareReaction(QString id) override {
    calls << QStringLiteral("resetShareReaction %1").arg(id);
    return answer(reactions.next());
  }
  QCoro::Task<Media> awaitMediaReady(Media item, std::function<bool()> abandoned) override {
    calls << QStringLiteral("awaitMediaReady %1").arg(item.core().id);
    auto script = media.next();
    Media resolved = co_await answer(std::move(script));
    if (abandoned && abandoned()) co_return item;
    co_return resolved;
  }

  // The calls that start with prefix.
  QStringList callsOf(const QString& prefix) const {
    QStringList found;
    for (const QString& call : calls) {
      if (call.startsWith(prefix)) found << call;
    }
    return found;
  }

 private:
  template <typename T>
  static QCoro::AsyncGenerator<T> stream(std::vector<Step<T>> script) {
    for (Step<T>& step : script) {
      if (step.gate) co_await *step.gate;
      if (step.failure) std::rethrow_exception(step.failure);
      if (step.value) co_yield *step.value;
    }
  }

  template <typename T>
  static QCoro::Task<T> answer(std::vector<Step<T>> script) {
    for (Step<T>& step : script) {
      if (step.gate) co_await *step.gate;
      if (step.failure) std::rethrow_exception(step.failure);
      if (step.value) co_return *step.value;
    }
    throw std::logic_error("the script gave no answer");
  }
};

}  // namespace lyrette::testing
