#include "features/mail/conversation/screen/conversation_page.h"

#include <stdexcept>
#include "features/mail/conversation/screen/letter_facts.h"

namespace lyrette {

ConversationPage::ConversationPage(Clock& clock) : _clock(clock) {}

ConversationPage::~ConversationPage() {
  dispose();
}

void ConversationPage::setLetters(QList<ConversationItem> letters, bool isSelf) {
  _letters = std::move(letters);
  _isSelf = isSelf;
  _indexById.clear();
  _indexBySeq.clear();
  _latestSent.reset();
  _latestReceived.reset();
  _indexById.reserve(_letters.size());
  _indexBySeq.reserve(_letters.size());
  std::optional<int> newestSent;
  std::optional<int> newestReceived;
  // From the oldest, so that the first place of an identifier or a seq is written last and
  // stays: one write per letter, no lookup first.
  for (int i = int(_letters.size()) - 1; i >= 0; --i) {
    const auto& letter = _letters[i];
    _indexById.insert(letter.id, i);
    _indexBySeq.insert(letter.seq, i);
    (isSentLetter(letter) ? newestSent : newestReceived) = i;
  }
  // Nobody reacts in the self thread.
  if (_isSelf) return;
  if (newestSent && !_letters[*newestSent].reaction) _latestSent = _letters[*newestSent].id;
  if (newestReceived && !_letters[*newestReceived].reaction) {
    _latestReceived = _letters[*newestReceived].id;
  }
}

std::optional<int> ConversationPage::indexOf(const QString& id) const {
  const auto found = _indexById.constFind(id);
  return found == _indexById.cend() ? std::nullopt : std::optional<int>(*found);
}

std::optional<int> ConversationPage::indexOfSeq(qint64 seq) const {
  const auto found = _indexBySeq.constFind(seq);
  return found == _indexBySeq.cend() ? std::nullopt : std::optional<int>(*found);
}

bool ConversationPage::opensDay(int index) const {
  if (index < 0 || index >= _letters.size()) return false;
  return index == _letters.size() - 1 || dayOf(_letters[index + 1]) != dayOf(_letters[index]);
}

ThreadItemDecoration ConversationPage::decorationOf(
    int index, const std::optional<QString>& unreadFrom) const {
  ThreadItemDecoration decoration;
  if (index < 0 || index >= _letters.size()) return decoration;
  decoration.day = dayOf(_letters[index]);
  decoration.dayLabel = opensDay(index);
  decoration.unreadDivider = unreadFrom && *unreadFrom == _letters[index].id;
  decoration.gap = !decoration.dayLabel && !decoration.unreadDivider;
  return decoration;
}

ThreadLetterWiring ConversationPage::wiringOf(int index) const {
  ThreadLetterWiring wiring;
  if (index < 0 || index >= _letters.size()) return wiring;
  const auto& letter = _letters[index];
  if (letter.replyToShareId) {
    if (const auto replied = indexOf(*letter.replyToShareId)) wiring.replied = _letters[*replied];
  }
  wiring.highlighted = _highlighted && *_highlighted == letter.id;
  wiring.dimmed = !inChain(letter);
  wiring.awaiting = _latestSent && *_latestSent == letter.id;
  wiring.invitesReaction = _latestReceived && *_latestReceived == letter.id;
  wiring.canForward = !isSentLetter(letter) || _isSelf;
  wiring.canReact = !isSentLetter(letter) && !_isSelf;
  return wiring;
}

std::optional<QDate> ConversationPage::dayOfSeq(qint64 seq) const {
  const auto index = indexOfSeq(seq);
  return index ? std::optional<QDate>(dayOf(_letters[*index])) : std::nullopt;
}

bool ConversationPage::opensDayOfSeq(qint64 seq) const {
  const auto index = indexOfSeq(seq);
  return index && opensDay(*index);
}

bool ConversationPage::headerBelow(qint64 seq, const std::optional<QString>& unreadFrom) const {
  const auto index = indexOfSeq(seq);
  // The newest letter has nothing below it.
  if (!index || *index == 0) return false;
  const auto below = decorationOf(*index - 1, unreadFrom);
  return below.dayLabel || below.unreadDivider;
}

bool ConversationPage::inChain(const ConversationItem& letter) const {
  if (!_chainRoot) return true;
  return letter.id == *_chainRoot || letter.rootId == _chainRoot ||
         letter.replyToShareId == _chainRoot;
}

ConversationPage::ChainStep ConversationPage::enterChain(const ConversationItem& letter) {
  const auto root = letter.rootId ? letter.rootId : letter.replyToShareId;
  if (!root) return ChainStep::nothing;
  if (root == _chainRoot) return exitChain() ? ChainStep::left : ChainStep::nothing;
  _chainRoot = root;
  return ChainStep::entered;
}

bool ConversationPage::exitChain() {
  if (!_chainRoot) return false;
  _chainRoot.reset();
  return true;
}

void ConversationPage::_setHighlighted(std::optional<QString> id) {
  if (_highlighted == id) return;
  _highlighted = std::move(id);
  if (onHighlightChanged) onHighlightChanged();
}

QCoro::Task<> ConversationPage::revealLetter(QString id, std::function<QCoro::Task<>(int)> reveal) {
  const auto index = indexOf(id);
  if (!index) co_return;
  _highlightTimer.reset();
  _setHighlighted(id);
  const std::weak_ptr<bool> alive = _alive;
  co_await reveal(*index);
  if (alive.expired() || _highlighted != id) co_return;
  _highlightTimer = _clock.schedule(highlightFor, [this, alive] {
    if (!alive.expired()) _setHighlighted(std::nullopt);
  });
}

void ConversationPage::dispose() {
  _highlightTimer.reset();
  _alive = std::make_shared<bool>(true);
}

QCoro::Task<> ConversationPage::fieldSent(AfterSendPorts ports) {
  ports.toTail();
  if (ports.mounted()) ports.resync();
  try {
    co_await ports.refresh();
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception&) {
    // The thread keeps what it shows; the letter is still cleared.
  }
  if (ports.mounted()) ports.resetLetter();
}

}  // namespace lyrette
