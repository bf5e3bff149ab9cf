#pragma once

#include "core/app/theme/app_typography.h"
#include "core/widgets/glyphs/glyph_items.h"
#include "core/widgets/reactions/reaction_panel_model.h"

#include "halcy/motion/clock_core.h"
#include "halcy/motion/item_clock.h"
#include "halcy/theme/theme_scope.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace lyrette {

class AncestorWatch;

// Runs work once after the next frame of item's window has been drawn (on the UI thread); out
// of a window, once the event loop comes round.
void runAfterFrame(QQuickItem* item, std::function<void()> work);

// Follows the platform's request to disable animations, as the design system's media scope
// above item reports it; tells the owner on every change of that scope and of the item's place.
class ReducedMotionWatch : public QObject {
 public:
  ReducedMotionWatch(QQuickItem* item, std::function<void(bool)> onChange);
  bool reduced() const;
  // Looks for the scope again and reports the flag.
  void refresh();

 private:
  QQuickItem* _item;
  std::function<void(bool)> _onChange;
  QMetaObject::Connection _media;
};

// The owner's text of the reply message: it outlives the panel's views, so what is being
// written survives their rebuilds.
class ReactionMessageController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

 public:
  using QObject::QObject;
  QString text() const { return _text; }
  void setText(const QString& text);

 Q_SIGNALS:
  void textChanged();

 private:
  QString _text;
};

// The owner's handle on the message field's focus: whether it has it, and asking for it or
// moving it away.
class ReactionMessageFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY hasFocusChanged)

 public:
  using QObject::QObject;
  bool hasFocus() const { return _hasFocus; }
  // Reported by the field.
  Q_INVOKABLE void setHasFocus(bool focused);
  Q_INVOKABLE void requestFocus() { Q_EMIT focusRequested(); }
  Q_INVOKABLE void unfocus() { Q_EMIT unfocusRequested(); }

 Q_SIGNALS:
  void hasFocusChanged();
  void focusRequested();
  void unfocusRequested();

 private:
  bool _hasFocus = false;
};

// Under the reaction segments: the inherited design-system theme with the track's border side
// cleared (flat and liquid), so the control draws no outline inside the panel's, and the
// segmented control as high as the box it sits in.
class ReactionTrackTheme : public halcy::HalcyThemeScope {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(
      double controlHeight READ controlHeight WRITE setControlHeight NOTIFY controlHeightChanged)

 public:
  explicit ReactionTrackTheme(QQuickItem* parent = nullptr);
  double controlHeight() const { return _controlHeight; }
  void setControlHeight(double height);

  // The theme the segments are drawn under, from the inherited one (none: the defaults).
  static halcy::HalcyThemeData derive(const halcy::HalcyThemeContext& inherited,
                                      double controlHeight);

 Q_SIGNALS:
  void controlHeightChanged();

 protected:
  void componentComplete() override;

 private:
  void follow();
  void apply();

  double _controlHeight = 0;
  AncestorWatch* _moves;
  std::vector<QMetaObject::Connection> _inherited;
};

// The reaction choices' logic for the view: the selected segment, what a pick reports, and when
// the shared confirmation plays or stops. Reactions are their names ("" for none).
class ReactionSegmentsState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString reaction READ reaction WRITE setReaction NOTIFY reactionChanged)
  // The selected segment, or null.
  Q_PROPERTY(QVariant selectedIndex READ selectedIndex NOTIFY reactionChanged)
  Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY reducedMotionChanged)
  // The confirmation clock the cells' glyphs share.
  Q_PROPERTY(
      lyrette::ReactionFeedback* feedback READ feedback WRITE setFeedback NOTIFY feedbackChanged)
  // The offered reactions' names, in segment order.
  Q_PROPERTY(QStringList offered READ offered CONSTANT)

 public:
  explicit ReactionSegmentsState(QQuickItem* parent = nullptr);

  QString reaction() const;
  void setReaction(const QString& reaction);
  QVariant selectedIndex() const;
  bool reducedMotion() const { return _model.reducedMotion(); }
  ReactionFeedback* feedback() const { return _feedback; }
  void setFeedback(ReactionFeedback* feedback);
  QStringList offered() const;
  const ReactionSegmentsModel& model() const { return _model; }

  // The control's selection callback: the segment chosen, the selected one included.
  Q_INVOKABLE void select(int index);
  // A pointer went down on the control.
  Q_INVOKABLE void pointerDown();

  // A reaction's name ("" for none) and back (none for an unknown name).
  static QString nameOf(std::optional<Reaction> reaction);
  static std::optional<Reaction> fromName(const QString& name);

 Q_SIGNALS:
  void reactionChanged();
  void reducedMotionChanged();
  void feedbackChanged();
  // The reaction the user picked, "" to clear it.
  void picked(const QString& reaction);

 private:
  ReactionSegmentsModel _model;
  QPointer<ReactionFeedback> _feedback;
  ReducedMotionWatch* _motion;
};

// One cell's preview value: it leans towards 1 while the cell is aimed at and not chosen, on the
// window's frame clock. Cells keep their own copy of the reduced-motion flag.
class ReactionCellPreview : public QQuickItem, public halcy::HalcyMotionHost {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool aimed READ aimed WRITE setAimed NOTIFY inputsChanged)
  Q_PROPERTY(bool chosen READ chosen WRITE setChosen NOTIFY inputsChanged)
  Q_PROPERTY(double value READ value NOTIFY valueChanged)
  Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY inputsChanged)

 public:
  explicit ReactionCellPreview(QQuickItem* parent = nullptr);

  bool aimed() const { return _aimed; }
  void setAimed(bool aimed);
  bool chosen() const { return _chosen; }
  void setChosen(bool chosen);
  double value() const { return _value; }
  bool reducedMotion() const { return _reducedMotion; }
  double target() const { return _spring.target(); }

  void advanceMotion(double now) override;
  bool motionSettled() override;
  bool motionGlowOnly() override { return false; }
  void settleMotion() override;
  std::optional<double> motionWakeTime() override { return std::nullopt; }

 Q_SIGNALS:
  void inputsChanged();
  void valueChanged();

 private:
  void aim();
  void publish(double value);

  bool _aimed = false;
  bool _chosen = false;
  bool _reducedMotion = false;
  double _value = 0;
  ReactionPreviewSpring _spring;
  halcy::HalcyClock _clock;
  ReducedMotionWatch* _motion;
};

// The reply message's logic for the view: editing or showing the sent message, whether Send is
// enabled, the hint, sending through the owner's function and editing again.
class ReactionMessageState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The field's current text.
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  // The saved message: a string, or null.
  Q_PROPERTY(QVariant sentMessage READ sentMessage WRITE setSentMessage NOTIFY stateChanged)
  // The moderation rule that removed the saved message (its index), or null.
  Q_PROPERTY(
      QVariant messageRemoved READ messageRemoved WRITE setMessageRemoved NOTIFY stateChanged)
  // Called to send; answers (or resolves to) true when the message was saved.
  Q_PROPERTY(QJSValue sendAction READ sendAction WRITE setSendAction NOTIFY sendActionChanged)
  Q_PROPERTY(bool hasText READ hasText NOTIFY stateChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
  Q_PROPERTY(bool showingSent READ showingSent NOTIFY stateChanged)
  // Read out while the message the user just sent shows: "Sent".
  Q_PROPERTY(QString announcement READ announcement NOTIFY stateChanged)
  Q_PROPERTY(bool canSend READ canSend NOTIFY stateChanged)
  Q_PROPERTY(bool hintIsRemoval READ hintIsRemoval NOTIFY stateChanged)

 public:
  explicit ReactionMessageState(QQuickItem* parent = nullptr);

  QString text() const { return _text; }
  void setText(const QString& text);
  QVariant sentMessage() const;
  void setSentMessage(const QVariant& message);
  QVariant messageRemoved() const { return _removed; }
  void setMessageRemoved(const QVariant& rule);
  QJSValue sendAction() const { return _sendAction; }
  void setSendAction(const QJSValue& action);

  bool hasText() const { return _model->hasText(); }
  bool editing() const { return _model->editing(); }
  bool showingSent() const { return _model->showingSent(); }
  QString announcement() const;
  bool canSend() const { return _model->canSend(); }
  bool hintIsRemoval() const;

  Q_INVOKABLE void send();
  Q_INVOKABLE void startEditing();
  // Starts over as a section made now would, from the sent message and text it has: for
  // another letter handed to the panel. A send under way no longer reaches it.
  Q_INVOKABLE void restart();
  // Return or Enter in input sends (the keyboard action of the field; Shift keeps a new line),
  // and Tab moves on rather than typing a tab.
  Q_INVOKABLE void takeKeysOf(QQuickItem* input);

 Q_SIGNALS:
  void textChanged();
  void stateChanged();
  void sendActionChanged();
  // After Edit: the field should take the focus.
  void focusRequested();

 protected:
  void componentComplete() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<ReactionMessageModel> makeModel();

  QString _text;
  std::optional<QString> _sent;
  QVariant _removed;
  QJSValue _sendAction;
  QPointer<QQuickItem> _returnInput;
  std::unique_ptr<ReactionMessageModel> _model;
};

// What the panel's QML asks of C++: a reaction's label and the strong emphasis of a style.
class ReactionViews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // The label of a reaction name in the catalogue above context.
  Q_INVOKABLE QString label(QQuickItem* context, const QString& reaction) const;
  Q_INVOKABLE lyrette::AppTextStyle strong(const lyrette::AppTextStyle& style) const;
};

}  // namespace lyrette
