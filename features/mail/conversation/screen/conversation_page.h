#pragma once

#include "core/data/models/conversation_item.h"
#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

// What is drawn above one letter of the thread: its day label, the unread divider, or else a
// plain gap.
struct ThreadItemDecoration {
  bool dayLabel = false;
  bool unreadDivider = false;
  bool gap = false;
  QDate day{};
  bool operator==(const ThreadItemDecoration&) const = default;
};

// How the screen wires one letter.
struct ThreadLetterWiring {
  std::optional<ConversationItem> replied{};  // the replied letter, when it is loaded
  bool highlighted = false;
  bool dimmed = false;
  bool awaiting = false;
  bool invitesReaction = false;
  bool canForward = false;
  bool canReact = false;
};

// The ports of the steps after a send from the docked field, in the order they run.
struct AfterSendPorts {
  std::function<bool()> mounted;
  std::function<void()> toTail;  // not awaited
  std::function<void()> resync;  // the mail book, not awaited
  std::function<QCoro::Task<>()> refresh;
  std::function<void()> resetLetter;
};

// The decisions of the conversation page over one build's letters (newest first): item
// decorations, the per-letter wiring, reply chains with their reveal and highlight, and the
// floating day's answers. The maps are built once per build so that every lookup is constant.
class ConversationPage {
 public:
  static constexpr std::chrono::milliseconds highlightFor{1600};

  enum class ChainStep { nothing, entered, left };

  explicit ConversationPage(Clock& clock = Clock::system());
  ~ConversationPage();

  void setLetters(QList<ConversationItem> letters, bool isSelf);
  const QList<ConversationItem>& letters() const { return _letters; }

  std::optional<int> indexOf(const QString& id) const;
  std::optional<int> indexOfSeq(qint64 seq) const;

  static QDate dayOf(const ConversationItem& letter) { return letter.timestamp.date(); }
  // The oldest letter of each day carries the day's label.
  bool opensDay(int index) const;
  ThreadItemDecoration decorationOf(int index, const std::optional<QString>& unreadFrom) const;
  ThreadLetterWiring wiringOf(int index) const;

  const std::optional<QString>& latestUnreactedSent() const { return _latestSent; }
  const std::optional<QString>& latestUnreactedReceived() const { return _latestReceived; }

  // Answers of the floating day, by sequence number; none or false for an unknown number.
  std::optional<QDate> dayOfSeq(qint64 seq) const;
  bool opensDayOfSeq(qint64 seq) const;
  bool headerBelow(qint64 seq, const std::optional<QString>& unreadFrom) const;

  // Reply chains, named by their root share id.
  const std::optional<QString>& chainRoot() const { return _chainRoot; }
  bool inChain(const ConversationItem& letter) const;
  // Entering the chain already shown leaves it; a letter with neither root nor reply target
  // does nothing. After `entered` the caller reveals the root.
  ChainStep enterChain(const ConversationItem& letter);
  bool exitChain();

  // Highlights the letter and awaits `reveal` of its index; the highlight clears 1600 ms
  // after the reveal ends. Nothing for a letter that is not loaded.
  QCoro::Task<> revealLetter(QString id, std::function<QCoro::Task<>(int)> reveal);
  const std::optional<QString>& highlighted() const { return _highlighted; }
  // Called whenever the highlight changes.
  std::function<void()> onHighlightChanged;
  void dispose();

  // Slides to the tail first, then resyncs the mail book, refreshes the thread (an ordinary
  // failure is ignored) and clears the letter, keeping its recipients.
  static QCoro::Task<> fieldSent(AfterSendPorts ports);

 private:
  void _setHighlighted(std::optional<QString> id);

  Clock& _clock;
  QList<ConversationItem> _letters;
  bool _isSelf = false;
  QHash<QString, int> _indexById;
  QHash<qint64, int> _indexBySeq;
  std::optional<QString> _latestSent;
  std::optional<QString> _latestReceived;
  std::optional<QString> _chainRoot;
  std::optional<QString> _highlighted;
  std::unique_ptr<TimerHandle> _highlightTimer;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
