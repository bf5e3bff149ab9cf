#include "core/widgets/reactions/reaction_panel_items.h"

#include "core/widgets/sheets/sheet_stack.h"

#include "core/app/locale/app_vocabulary.h"
#include "core/app/locale/locale_scope.h"
#include "core/scopes/ancestor_watch.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/widgets/script_await.h"
#include "core/widgets/sheets/sheet_stack.h"

#include "halcy/lens/lens_appearances.h"

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace lyrette {

void runAfterFrame(QQuickItem* item, std::function<void()> work) {
  QQuickWindow* window = item->window();
  if (!window) {
    QMetaObject::invokeMethod(item, std::move(work), Qt::QueuedConnection);
    return;
  }
  // The frame ends on the render thread in a threaded loop: the work is queued back here.
  QObject::connect(
      window, &QQuickWindow::afterFrameEnd, item, std::move(work),
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  window->update();
}

ReducedMotionWatch::ReducedMotionWatch(QQuickItem* item, std::function<void(bool)> onChange)
    : QObject(item), _item(item), _onChange(std::move(onChange)) {
  new AncestorWatch(
      item, [this] { refresh(); }, this);
}

bool ReducedMotionWatch::reduced() const {
  return halcy::halcyReducedMotionOf(halcy::halcyThemeContextOf(_item));
}

void ReducedMotionWatch::refresh() {
  disconnect(_media);
  if (auto* media = halcy::HalcyMediaScope::maybeOf(_item)) {
    _media =
        connect(media, &halcy::HalcyMediaScope::changed, this, [this] { _onChange(reduced()); });
  }
  _onChange(reduced());
}

void ReactionMessageController::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  Q_EMIT textChanged();
}

void ReactionMessageFocus::setHasFocus(bool focused) {
  if (focused == _hasFocus) return;
  _hasFocus = focused;
  Q_EMIT hasFocusChanged();
}

ReactionTrackTheme::ReactionTrackTheme(QQuickItem* parent)
    : HalcyThemeScope(parent),
      _moves(new AncestorWatch(
          this, [this] { follow(); }, this)) {}

void ReactionTrackTheme::setControlHeight(double height) {
  if (height == _controlHeight) return;
  _controlHeight = height;
  apply();
  Q_EMIT controlHeightChanged();
}

void ReactionTrackTheme::componentComplete() {
  HalcyThemeScope::componentComplete();
  follow();
}

void ReactionTrackTheme::follow() {
  for (const QMetaObject::Connection& connection : _inherited) disconnect(connection);
  _inherited.clear();
  for (QQuickItem* at = parentItem(); at; at = at->parentItem()) {
    if (auto* theme = qobject_cast<HalcyThemeScope*>(at)) {
      _inherited.push_back(connect(theme, &HalcyThemeScope::changed, this, [this] { apply(); }));
    } else if (auto* media = qobject_cast<halcy::HalcyMediaScope*>(at)) {
      _inherited.push_back(
          connect(media, &halcy::HalcyMediaScope::changed, this, [this] { apply(); }));
    }
  }
  apply();
}

void ReactionTrackTheme::apply() {
  if (!isComponentComplete()) return;
  setData(derive(halcy::halcyThemeContextOf(parentItem()), _controlHeight));
}

halcy::HalcyThemeData ReactionTrackTheme::derive(const halcy::HalcyThemeContext& inherited,
                                                 double controlHeight) {
  using halcy::HalcyGlassKind;
  using halcy::HalcySurfaceBorders;
  const halcy::HalcyThemeData& base =
      inherited.theme ? *inherited.theme : halcy::HalcyThemeData::defaults();
  const HalcySurfaceBorders flat = base.borders.value_or(HalcySurfaceBorders::empty());
  const HalcySurfaceBorders liquid =
      base.liquidBorders.value_or(base.borders.value_or(HalcySurfaceBorders::empty()));
  const auto cleared = std::pair{HalcyGlassKind::track, halcy::HalcyBorderSide::none()};
  halcy::HalcyThemeData data = base.copyWith(flat.copyWith({cleared}), liquid.copyWith({cleared}));
  if (controlHeight > 0) {
    // The control as it would look here, only as high as its box.
    auto look = std::make_shared<halcy::HalcySegmentedControlAppearance>(
        *halcy::HalcySegmentedControlAppearance::resolve(inherited));
    look->height = controlHeight;
    data.appearances.insert(data.appearances.begin(), std::move(look));
  }
  return data;
}

ReactionSegmentsState::ReactionSegmentsState(QQuickItem* parent)
    : QQuickItem(parent),
      _model({.onReaction = [this](std::optional<Reaction> pick) { Q_EMIT picked(nameOf(pick)); },
              .afterFrame = [this](std::function<void()> work) { runAfterFrame(this, work); },
              .play =
                  [this](Reaction reaction) {
                    if (_feedback) _feedback->play(reaction);
                  },
              .cancel =
                  [this] {
                    if (_feedback) _feedback->cancel();
                  }}),
      _motion(new ReducedMotionWatch(this, [this](bool reduced) {
        const bool was = _model.reducedMotion();
        _model.setReducedMotion(reduced);
        if (was != reduced) Q_EMIT reducedMotionChanged();
      })) {
  _motion->refresh();
}

QString ReactionSegmentsState::nameOf(std::optional<Reaction> reaction) {
  return reaction ? enumNameText(*reaction) : QString();
}

std::optional<Reaction> ReactionSegmentsState::fromName(const QString& name) {
  return name.isEmpty() ? std::nullopt : reactionFromToken(EnumToken(name));
}

QString ReactionSegmentsState::reaction() const {
  return nameOf(_model.reaction());
}

void ReactionSegmentsState::setReaction(const QString& reaction) {
  const std::optional<Reaction> value = fromName(reaction);
  if (value == _model.reaction()) return;
  _model.setReaction(value);
  Q_EMIT reactionChanged();
}

QVariant ReactionSegmentsState::selectedIndex() const {
  const std::optional<int> index = _model.selectedIndex();
  return index ? QVariant(*index) : QVariant();
}

void ReactionSegmentsState::setFeedback(ReactionFeedback* feedback) {
  if (feedback == _feedback) return;
  _feedback = feedback;
  Q_EMIT feedbackChanged();
}

QStringList ReactionSegmentsState::offered() const {
  QStringList names;
  for (const Reaction reaction : kOfferedReactions) names << nameOf(reaction);
  return names;
}

void ReactionSegmentsState::select(int index) {
  _model.selectSegment(index);
}

void ReactionSegmentsState::pointerDown() {
  _model.pointerDown();
}

ReactionCellPreview::ReactionCellPreview(QQuickItem* parent)
    : QQuickItem(parent),
      _clock(this, *this),
      _motion(new ReducedMotionWatch(this, [this](bool reduced) {
        const bool was = _reducedMotion;
        _reducedMotion = reduced;
        aim();
        if (was != reduced) Q_EMIT inputsChanged();
      })) {
  _motion->refresh();
}

void ReactionCellPreview::setAimed(bool aimed) {
  if (aimed == _aimed) return;
  _aimed = aimed;
  aim();
  Q_EMIT inputsChanged();
}

void ReactionCellPreview::setChosen(bool chosen) {
  if (chosen == _chosen) return;
  _chosen = chosen;
  aim();
  Q_EMIT inputsChanged();
}

void ReactionCellPreview::aim() {
  const double now = _clock.now();
  _spring.aim(now, _aimed, _chosen, _reducedMotion);
  publish(_spring.value(now));
  if (!_spring.settled(now)) _clock.wake();
}

void ReactionCellPreview::advanceMotion(double now) {
  publish(_spring.value(now));
}

bool ReactionCellPreview::motionSettled() {
  return _spring.settled(_clock.now());
}

void ReactionCellPreview::settleMotion() {
  publish(_spring.target());
}

void ReactionCellPreview::publish(double value) {
  if (value == _value) return;
  _value = value;
  Q_EMIT valueChanged();
}

ReactionMessageState::ReactionMessageState(QQuickItem* parent)
    : QQuickItem(parent), _model(makeModel()) {}

std::unique_ptr<ReactionMessageModel> ReactionMessageState::makeModel() {
  auto send = [this]() -> QCoro::Task<bool> {
    QPointer<QJSEngine> engine = qmlEngine(this);
    auto running = awaitScriptValue(engine, _sendAction);
    const QJSValue saved = co_await std::move(running);
    co_return saved.toBool();
  };
  return std::make_unique<ReactionMessageModel>(
      ReactionMessageModel::Ports{
          .send = std::move(send),
          .afterFrame = [this](std::function<void()> work) { runAfterFrame(this, work); },
          .focusField = [this] { Q_EMIT focusRequested(); },
          .changed = [this] { Q_EMIT stateChanged(); }},
      _sent, _text);
}

void ReactionMessageState::componentComplete() {
  QQuickItem::componentComplete();
  // Whether the section opens editing is decided by what it is created with.
  restart();
}

void ReactionMessageState::restart() {
  _model = makeModel();
  Q_EMIT stateChanged();
}

void ReactionMessageState::setText(const QString& text) {
  if (text == _text) return;
  _text = text;
  _model->setText(text);
  Q_EMIT textChanged();
}

QVariant ReactionMessageState::sentMessage() const {
  return _sent ? QVariant(*_sent) : QVariant();
}

void ReactionMessageState::setSentMessage(const QVariant& message) {
  const std::optional<QString> sent = message.isValid() && !message.isNull()
                                          ? std::optional<QString>(message.toString())
                                          : std::nullopt;
  if (sent == _sent) return;
  _sent = sent;
  if (isComponentComplete()) _model->setSentMessage(sent);
  Q_EMIT stateChanged();
}

void ReactionMessageState::setMessageRemoved(const QVariant& rule) {
  const QVariant value = rule.isValid() && !rule.isNull() ? rule : QVariant();
  if (value == _removed) return;
  _removed = value;
  Q_EMIT stateChanged();
}

void ReactionMessageState::setSendAction(const QJSValue& action) {
  _sendAction = action;
  Q_EMIT sendActionChanged();
}

QString ReactionMessageState::announcement() const {
  return _model->justSent() ? LocaleScope::catalogOf(this).composerSent() : QString();
}

bool ReactionMessageState::hintIsRemoval() const {
  return _model->hintIsRemoval(_removed.isValid());
}

void ReactionMessageState::send() {
  detach(_model->send(), QStringLiteral("[ReactionPanel] send"));
}

void ReactionMessageState::startEditing() {
  _model->startEditing();
}

void ReactionMessageState::takeKeysOf(QQuickItem* input) {
  if (_returnInput) _returnInput->removeEventFilter(this);
  _returnInput = input;
  if (input) input->installEventFilter(this);
}

bool ReactionMessageState::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _returnInput || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    // A multi-line editor would type the tab: the keyboard moves on instead.
    const bool forward = key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier);
    SheetStack::stepFocusFrom(_returnInput, forward);
    return true;
  }
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
      key->modifiers().testFlag(Qt::ShiftModifier)) {
    return false;
  }
  if (!showingSent()) send();
  return true;
}

QString ReactionViews::label(QQuickItem* context, const QString& reaction) const {
  const std::optional<Reaction> value = ReactionSegmentsState::fromName(reaction);
  if (!value) return {};
  return localizedLabel(*value, vocabularyOf(LocaleScope::catalogOf(context)));
}

AppTextStyle ReactionViews::strong(const AppTextStyle& style) const {
  return AppTextEmphasis::strong(style);
}

}  // namespace lyrette
