#pragma once

#include "core/data/models/reaction.h"
#include "core/data/models/vibe.h"
#include "core/widgets/glyphs/glyph_drawing.h"
#include "core/widgets/glyphs/reaction_glyph.h"
#include "halcy/motion/frame_driver.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>

#include <optional>

namespace lyrette {

// The painter every glyph view shares: it paints its drawing, in one colour, over its glyph
// box (its whole rect unless a subclass leaves headroom around it). Plain items stay out of
// the accessibility tree: the label beside a glyph carries the meaning.
class GlyphItem : public QQuickPaintedItem {
  Q_OBJECT

 public:
  explicit GlyphItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  // How many times the glyph was asked to repaint; tests read it.
  int repaints() const { return _repaints; }

 protected:
  virtual GlyphDrawing drawing() const = 0;
  virtual QColor ink() const = 0;
  virtual QRectF glyphBox() const { return boundingRect(); }
  void repaint();

 private:
  int _repaints = 0;
};

// The confirmation clock of a reaction panel: play runs the chosen reaction's short burst on
// the window's frames, and every icon given this feedback follows it. Place it in the panel.
class ReactionFeedback : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  // "skip", "good" or "fire"; empty when none is current.
  Q_PROPERTY(QString current READ currentName NOTIFY changed)
  Q_PROPERTY(double strength READ strength NOTIFY changed)
  Q_PROPERTY(double surge READ surge NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)

 public:
  explicit ReactionFeedback(QQuickItem* parent = nullptr);

  // maybe plays as skip; an unknown name plays nothing.
  Q_INVOKABLE void play(const QString& reaction);
  Q_INVOKABLE void cancel();
  void play(Reaction reaction);

  const ReactionFeedbackCore& core() const { return _core; }
  double progress() const { return _core.progress(); }
  QString currentName() const;
  double strength() const { return _core.strength(); }
  double surge() const { return _core.surge(); }
  bool running() const { return _core.running(); }

 Q_SIGNALS:
  // Every tick of the clock, and play and cancel.
  void changed();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void tick(halcy::HalcyMicros elapsed);

  ReactionFeedbackCore _core;
  halcy::HalcyItemTicker _ticker;
};

class ReactionGlyphSurface;

// A reaction's glyph in a square of `size` (a box of another shape stretches it), in one
// colour. `animation` leans it into its previewed pose; with a `feedback` it plays the
// confirmation of its own reaction. Moving, it may draw well outside its box.
class ReactionIcon : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // "skip", "maybe" (drawn as skip), "good" or "fire".
  Q_PROPERTY(QString reaction READ reactionName WRITE setReactionName NOTIFY reactionChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(double size READ glyphSize WRITE setGlyphSize NOTIFY sizeChanged)
  Q_PROPERTY(double animation READ animation WRITE setAnimation NOTIFY animationChanged)
  Q_PROPERTY(
      lyrette::ReactionFeedback* feedback READ feedback WRITE setFeedback NOTIFY feedbackChanged)

 public:
  explicit ReactionIcon(QQuickItem* parent = nullptr);
  ~ReactionIcon() override;

  QString reactionName() const;
  void setReactionName(const QString& name);
  QColor color() const { return _color; }
  void setColor(const QColor& color);
  double glyphSize() const { return _size; }
  void setGlyphSize(double size);
  double animation() const { return _animation; }
  void setAnimation(double value);
  ReactionFeedback* feedback() const { return _feedback; }
  void setFeedback(ReactionFeedback* feedback);

  // What the icon draws now: its reaction in the pose of the preview and the feedback.
  GlyphDrawing drawing() const;
  std::optional<Reaction> reaction() const { return _reaction; }
  GlyphItem* surface() const;

 Q_SIGNALS:
  void reactionChanged();
  void colorChanged();
  void sizeChanged();
  void animationChanged();
  void feedbackChanged();

 protected:
  void geometryChange(const QRectF& next, const QRectF& old) override;

 private:
  void placeSurface();

  std::optional<Reaction> _reaction;
  QColor _color;
  double _size = 0;
  double _animation = 0;
  QPointer<ReactionFeedback> _feedback;
  QMetaObject::Connection _feedbackTicks;
  ReactionGlyphSurface* _surface;
};

// A vibe's still glyph in a square of `size` (a box of another shape stretches it). `color`
// is the ground it sits on; the glyph takes the vibe's ink that stands out on that ground.
class VibeIcon : public GlyphItem {
  Q_OBJECT
  QML_ELEMENT
  // "sadness", "peacefulness", "tenderness", "joy", "power" or "tension".
  Q_PROPERTY(QString vibe READ vibeName WRITE setVibeName NOTIFY vibeChanged)
  Q_PROPERTY(double size READ glyphSize WRITE setGlyphSize NOTIFY sizeChanged)
  Q_PROPERTY(QColor color READ ground WRITE setGround NOTIFY colorChanged)
  Q_PROPERTY(QColor ink READ ink NOTIFY inkChanged)

 public:
  explicit VibeIcon(QQuickItem* parent = nullptr);

  QString vibeName() const;
  void setVibeName(const QString& name);
  double glyphSize() const { return _size; }
  void setGlyphSize(double size);
  QColor ground() const { return _ground; }
  void setGround(const QColor& ground);
  QColor ink() const override;
  std::optional<Vibe> vibe() const { return _vibe; }

 Q_SIGNALS:
  void vibeChanged();
  void sizeChanged();
  void colorChanged();
  void inkChanged();

 protected:
  GlyphDrawing drawing() const override;

 private:
  std::optional<Vibe> _vibe;
  double _size = 0;
  QColor _ground;
};

}  // namespace lyrette
