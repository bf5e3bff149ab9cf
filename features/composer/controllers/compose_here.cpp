#include "features/composer/controllers/compose_here.h"

#include "core/utils/async/detach.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/controllers/composer_state_controller.h"

namespace lyrette {

namespace {
ComposePlacesLookup& installedLookup() {
  static ComposePlacesLookup lookup;
  return lookup;
}
}  // namespace

void setComposePlacesLookup(ComposePlacesLookup lookup) {
  installedLookup() = std::move(lookup);
}

std::shared_ptr<ComposePlaces> composePlacesOf(const QQuickItem* context) {
  const auto& lookup = installedLookup();
  return lookup && context ? lookup(context) : nullptr;
}

ComposerOpening::ComposerOpening(ComposerIntent intent, std::shared_ptr<Dependencies> dependencies,
                                 std::shared_ptr<ComposePlaces> places, bool wholeWindow,
                                 QObject* parent)
    : QObject(parent),
      _intent(std::move(intent)),
      _dependencies(std::move(dependencies)),
      _places(std::move(places)),
      _wholeWindow(wholeWindow) {}

ComposeHere::ComposeHere(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemIsFocusScope);
}

ComposeHere::~ComposeHere() {
  if (_places) _places->releaseComposeHere(this);
}

void ComposeHere::setOpening(ComposerOpening* opening) {
  if (opening == _opening) return;
  _opening = opening;
  // The layer keeps what it opened with for as long as it lives.
  if (opening) opening->setParent(this);
  Q_EMIT openingChanged();
  _hold();
}

void ComposeHere::componentComplete() {
  QQuickItem::componentComplete();
  _complete = true;
  _hold();
}

void ComposeHere::_hold() {
  if (!_complete || _places || !_opening || !_opening->places()) return;
  _places = _opening->places();
  QPointer<ComposeHere> self(this);
  std::function<void(const QString&)> bring;
  if (_opening->takesLinks()) {
    bring = [self](const QString& link) {
      if (self) self->take(link);
    };
  }
  _places->holdComposeHere(
      this,
      [self] {
        if (self) self->focusComposer();
      },
      std::move(bring));
}

void ComposeHere::focusComposer() {
  forceActiveFocus(Qt::OtherFocusReason);
}

void ComposeHere::take(const QString& link) {
  if (_opening && !_opening->takesLinks()) return;
  auto* controller = ComposerScope::scopeControllerOf(this).controller();
  // A failure shows in the composer's state.
  if (controller) detachQuietly(controller->setUrl(link), QStringLiteral("[ComposeHere] link"));
}

}  // namespace lyrette
