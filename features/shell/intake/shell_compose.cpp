#include "features/shell/intake/shell_compose.h"

#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "features/composer/controllers/compose_here.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/navigation/shell_spaces.h"

#include <QQuickItem>

namespace lyrette {

namespace {

std::optional<QRectF> laidOutRectOf(const QQuickItem* item) {
  if (!item || !item->window() || item->width() <= 0 || item->height() <= 0) return std::nullopt;
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The shell's spaces as a composer layer sees them: a layer place named by its holder.
class SpacesComposePlaces final : public ComposePlaces {
 public:
  explicit SpacesComposePlaces(ShellSpaces* spaces) : _spaces(spaces) {}

  void holdComposeHere(const QObject* owner, std::function<void()> focus,
                       std::function<void(const QString& link)> bring) override {
    if (!_spaces) return;
    ComposePlace place;
    place.compose = {owner, QStringLiteral("focusComposer"), std::move(focus)};
    place.layer = true;
    place.bring = std::move(bring);
    _spaces->holdComposeHere(std::move(place));
  }

  void releaseComposeHere(const QObject* owner) override {
    if (_spaces) _spaces->releaseComposeHere({owner, QStringLiteral("focusComposer"), {}});
  }

 private:
  QPointer<ShellSpaces> _spaces;
};

}  // namespace

void installShellComposePlaces() {
  static const bool installed = [] {
    setComposePlacesLookup([](const QQuickItem* context) -> std::shared_ptr<ComposePlaces> {
      ShellSpaces* spaces = ShellSpacesScope::maybeOf(context);
      if (!spaces) return nullptr;
      return std::make_shared<SpacesComposePlaces>(spaces);
    });
    return true;
  }();
  Q_UNUSED(installed);
}

QCoro::Task<> openComposerFromShell(ShellComposePorts ports, ComposerIntent intent) {
  auto composing = ports.openComposer(std::move(intent));
  const bool closed = co_await std::move(composing);
  if (!closed || !ports.mounted()) co_return;
  // A letter just sent, or an invite made for a new person, shows up in the lists.
  ports.refreshLibrary();
  ports.resyncMail();
  ports.refreshInvites();
}

QCoro::Task<> composeFromShell(ShellComposePorts ports,
                               std::function<QCoro::Task<ComposerIntent>()> intent) {
  if (ShellSpaces* spaces = ports.spaces()) {
    if (const auto compose = spaces->composeHere()) {
      compose->run();
      co_return;
    }
  }
  auto building = intent();
  ComposerIntent built = co_await std::move(building);
  if (!ports.mounted()) co_return;
  auto opening = openComposerFromShell(ports, std::move(built));
  co_await std::move(opening);
}

QCoro::Task<> openBroughtLink(ShellComposePorts ports, std::optional<QString> text) {
  if (!text || ComposerIntent::linksIn(*text).isEmpty()) co_return;
  const auto landing = linkLandingOf(ports);
  if (!landing) co_return;
  auto landed = landing->land(*text);
  co_await std::move(landed);
}

std::optional<LinkLanding> linkLandingOf(const ShellComposePorts& ports) {
  const bool current = ports.routeIsCurrent();
  ShellSpaces* spaces = ports.spaces();
  const ComposePlace* place = spaces ? spaces->composePlace() : nullptr;
  const AppLocalizations& catalog = ports.catalog();
  if (place && (place->layer || current)) {
    if (!place->bring) return std::nullopt;
    LinkLanding landing;
    landing.letterTo = place->to ? place->to() : std::nullopt;
    landing.caption = landing.letterTo ? catalog.composerDropInto() : catalog.composerDropHere();
    landing.target = laidOutRectOf(place->at.data());
    landing.land = [bring = place->bring, compose = place->compose](QString text) -> QCoro::Task<> {
      const QStringList links = ComposerIntent::linksIn(text);
      if (!links.isEmpty()) bring(links.first());
      if (compose.run) compose.run();
      co_return;
    };
    return landing;
  }
  if (!current) return std::nullopt;
  LinkLanding landing;
  landing.caption = catalog.composerDropCaption();
  landing.land = [ports](QString text) -> QCoro::Task<> {
    auto opening = openComposerFromShell(ports, ComposerIntent::brought(text));
    co_await std::move(opening);
  };
  return landing;
}

}  // namespace lyrette
