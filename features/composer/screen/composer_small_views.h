#pragma once

#include "core/data/models/media.h"
#include "features/composer/controllers/composer_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace halcy {
class HalcyItemTicker;
}

namespace lyrette {

class AppLocalizations;
class DateFormatter;
struct ClockFormat;

// What the send button shows for one state.
struct SendArrowLook {
  int count = 0;
  bool busy = false;     // the waveform instead of the arrow
  bool counted = false;  // a button with the count beside the mark; else an icon button
  QString label;         // "Send", or "Send · <count>"
  bool enabled = false;  // pressing it sends

  bool operator==(const SendArrowLook&) const = default;
};

// The rules of the small views around the letter editor.
namespace ComposerViewRules {

// outcome: the letter is sealed and the button shows the result.
SendArrowLook sendArrow(const ComposerState& state, const AppLocalizations& texts, bool outcome);
// The earlier sends of the item to people chosen now; none when nothing is to be said.
QString duplicateNote(const ComposerState& state, const AppLocalizations& texts,
                      const DateFormatter& dates, const ClockFormat& clock);
// "You" first, then the chosen friends in the order of the list.
QStringList lockedRecipientNames(const ComposerState& state, const AppLocalizations& texts);

}  // namespace ComposerViewRules

// For QML: the rules above over `ComposerScope.scope.state` and `LocaleScope.texts`.
class ComposerViews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  Q_INVOKABLE int sendCount(const lyrette::ComposerState& state) const;
  Q_INVOKABLE bool sendBusy(const lyrette::ComposerState& state, bool outcome) const;
  Q_INVOKABLE bool sendCounted(const lyrette::ComposerState& state, bool outcome) const;
  Q_INVOKABLE bool sendEnabled(const lyrette::ComposerState& state, bool outcome) const;
  Q_INVOKABLE QString sendLabel(const lyrette::ComposerState& state, QObject* texts) const;
  // context: any item of the view; its locale and clock format are read from there.
  Q_INVOKABLE QString duplicateNote(const lyrette::ComposerState& state, QQuickItem* context) const;
  Q_INVOKABLE QString lockedRecipients(const lyrette::ComposerState& state, QObject* texts) const;
  Q_INVOKABLE QString vibeOf(const lyrette::ComposerState& state) const;
  Q_INVOKABLE void setVibe(QQuickItem* context, const QString& vibe) const;

  // For the letter editor: the chosen item as QML carries it (MediaOpening.variantOf), its
  // status (0 ready, 1 pending, 2 failed; -1 without an item), its id, the replied letter's name.
  Q_INVOKABLE QVariant mediaOf(const lyrette::ComposerState& state) const;
  Q_INVOKABLE int mediaStatus(const lyrette::ComposerState& state) const;
  Q_INVOKABLE QString mediaId(const lyrette::ComposerState& state) const;
  Q_INVOKABLE QString replyName(const lyrette::ComposerState& state) const;
  Q_INVOKABLE bool libraryOpen(const lyrette::ComposerState& state) const;
  // The library chip: in the track stage of an unlocked item with picks, no mention typed.
  Q_INVOKABLE bool libraryOffered(const lyrette::ComposerState& state, const QString& text) const;
};

// The record of the thumbnail: how far it has slid out of its cover (0..1, before easing) and
// its angle, at a time in microseconds given by the frames.
class VinylThumbMotion {
 public:
  static constexpr double spinSpeed = 3.4906585039886595;  // 200 degrees per second
  static constexpr std::int64_t slideMicros = 300'000;
  static constexpr double stopSpeed = spinSpeed / 100;
  // The speed falls to a hundredth every 0.3 s.
  static double drag();
  // When a stop from full speed comes to rest, and how far it turns meanwhile.
  static double stopSeconds();
  static double stopDistance();

  void setAnimationsDisabled(bool disabled) { _disabled = disabled; }
  // After the first frame the thumb was shown.
  void shown(MediaStatus status, bool sealed, std::int64_t now);
  // A new configuration of the thumb.
  void configure(MediaStatus status, bool sealed, std::int64_t now);

  double out(std::int64_t now) const;
  double turn(std::int64_t now) const;
  double speed(std::int64_t now) const;
  // Something still moves: the frames must go on.
  bool moving(std::int64_t now) const;

 private:
  enum class Turn { still, spinning, coasting };
  void _move(bool outward, std::int64_t now);
  void _spin(std::int64_t now);
  void _stop(std::int64_t now);

  bool _disabled = false;
  std::optional<MediaStatus> _status;
  bool _sealed = false;
  // The slide: from a value toward 0 or 1 at one unit per slideMicros.
  double _outFrom = 0;
  double _outTo = 0;
  std::int64_t _outStart = 0;
  Turn _turn = Turn::still;
  double _angle = 0;
  std::int64_t _turnStart = 0;
};

// `_VinylThumbState` for the QML thumbnail: feeds the thumbnail's fields to the motion and
// ticks it on the window's frames while something moves.
class VinylThumbState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // 0 ready, 1 pending, 2 failed.
  Q_PROPERTY(int status READ status WRITE setStatus NOTIFY configured)
  Q_PROPERTY(bool sealed READ sealed WRITE setSealed NOTIFY configured)
  // The eased slide, 0..1.
  Q_PROPERTY(qreal out READ out NOTIFY moved)
  Q_PROPERTY(qreal turn READ turn NOTIFY moved)

 public:
  explicit VinylThumbState(QQuickItem* parent = nullptr);
  ~VinylThumbState() override;

  int status() const { return static_cast<int>(_status); }
  void setStatus(int status);
  bool sealed() const { return _sealed; }
  void setSealed(bool sealed);
  qreal out() const;
  qreal turn() const;

 Q_SIGNALS:
  void configured();
  void moved();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  std::int64_t _now() const;
  void _reconfigure();
  void _follow();

  MediaStatus _status = MediaStatus::ready;
  bool _sealed = false;
  bool _shown = false;
  VinylThumbMotion _motion;
  std::unique_ptr<halcy::HalcyItemTicker> _ticker;
};

}  // namespace lyrette
