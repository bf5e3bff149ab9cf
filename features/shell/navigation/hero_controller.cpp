#include "features/shell/navigation/hero_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "core/utils/logging/logger.h"
#include "core/widgets/hero/hero_flight.h"
#include "core/widgets/hero/hero_tag.h"
#include "features/shell/navigation/app_navigator.h"
#include "halcy/errors/halcy_error.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/theme/theme_scope.h"

namespace lyrette {

namespace {

// The arriving surface drawn live, hidden in its own place meanwhile.
constexpr char kShuttleQml[] =
    "import QtQuick\n"
    "ShaderEffectSource { live: true; hideSource: true; smooth: true }\n";

QRectF rectIn(const QQuickItem* item, const QQuickItem* overlay) {
  return item->mapRectToItem(overlay, QRectF(QPointF(0, 0), item->size()));
}

}  // namespace

// One surface in the air: where it left and where it lands (the last known places, should
// either end go), and the item that draws it.
struct HeroLeg {
  QString tag;
  QPointer<QQuickItem> source;
  QPointer<QQuickItem> destination;
  QRectF from;
  QRectF to;
  qreal sourceOpacity = 1;
  QPointer<QQuickItem> shuttle;
};

// The flights of one page change share one spring and one overlay entry.
struct HeroController::Launch {
  QPointer<QQuickItem> navigator;
  QPointer<halcy::HalcyOverlay> overlay;
  QPointer<QQuickItem> entry;
  std::vector<HeroLeg> legs;
  std::unique_ptr<HeroFlightMotion> motion;
  bool landed = false;

  void place() {
    if (!overlay || landed) return;
    // Its space left the screen (another tab): nothing stays in the air over the new one.
    if (!navigator || !navigator->isVisible()) {
      land();
      return;
    }
    for (HeroLeg& leg : legs) {
      if (leg.source) leg.from = rectIn(leg.source, overlay);
      if (leg.destination) leg.to = rectIn(leg.destination, overlay);
      if (!leg.shuttle) continue;
      const QRectF rect = heroFlightRect(leg.from, leg.to, motion->progress());
      leg.shuttle->setPosition(rect.topLeft());
      leg.shuttle->setSize(rect.size());
    }
  }

  // Both ends show again in their places, in the frame that hides the flight.
  void land() {
    if (landed) return;
    landed = true;
    for (HeroLeg& leg : legs) {
      if (leg.source) leg.source->setOpacity(leg.sourceOpacity);
      if (leg.shuttle) {
        leg.shuttle->setVisible(false);
        leg.shuttle->setProperty("sourceItem", QVariant::fromValue<QQuickItem*>(nullptr));
      }
    }
    if (entry) entry->setVisible(false);
  }

  ~Launch() {
    land();
    if (overlay && entry) overlay->removeEntry(entry);
    delete entry.data();
  }
};

HeroController::HeroController(QObject* parent) : NavigatorObserver(parent) {}

HeroController::~HeroController() {
  disconnect(_pending);
  _launches.clear();
}

int HeroController::flying() const {
  int count = 0;
  for (const auto& launch : _launches) {
    if (!launch->landed) count += static_cast<int>(launch->legs.size());
  }
  return count;
}

QQuickItem* HeroController::shuttleOf(const QString& tag) const {
  for (const auto& launch : _launches) {
    if (launch->landed) continue;
    for (const HeroLeg& leg : launch->legs) {
      if (leg.tag == tag) return leg.shuttle;
    }
  }
  return nullptr;
}

void HeroController::landAll() {
  if (_launches.empty()) return;
  _launches.clear();
  Q_EMIT flyingChanged();
}

void HeroController::dropLanded() {
  const auto before = _launches.size();
  std::erase_if(_launches, [](const auto& launch) { return launch->landed; });
  if (_launches.size() != before) Q_EMIT flyingChanged();
}

void HeroController::topChanged(const NavigatorChange& change) {
  // A new change takes over from flights still in the air: they land at once.
  disconnect(_pending);
  landAll();
  AppNavigator* navigator = change.navigator;
  if (!navigator || !change.from || !change.to) return;
  const auto* media = halcy::HalcyMediaScope::maybeOf(navigator);
  if (!heroFlightsRun(change.animated, media && media->disableAnimations())) return;
  QQuickWindow* window = navigator->window();
  if (!window) return;
  // The arriving page is placed by its first frame; the flight starts from there.
  QPointer<AppNavigator> guard(navigator);
  QPointer<QQuickItem> from(change.from);
  QPointer<QQuickItem> to(change.to);
  const bool popping = change.popping;
  _pending = connect(
      window, &QQuickWindow::afterAnimating, this,
      [this, guard, from, to, popping] {
        disconnect(_pending);
        if (guard && from && to) launch({guard, from, to, popping, true});
      },
      Qt::QueuedConnection);
  window->update();
}

void HeroController::launch(const NavigatorChange& change) {
  std::vector<HeroTag*> leaving = HeroTag::tagsUnder(change.from);
  std::vector<HeroTag*> arriving = HeroTag::tagsUnder(change.to);
  QStringList fromTags, toTags;
  for (HeroTag* tag : leaving) fromTags.append(tag->tag());
  for (HeroTag* tag : arriving) toTags.append(tag->tag());
  const HeroPairing pairing = pairHeroTags(fromTags, toTags);
  for (const QString& tag : pairing.duplicates) {
    halcy::halcyReportError(
        halcy::HalcyError(
            QStringLiteral("Duplicate hero tag \"%1\" on one page.").arg(tag),
            QStringLiteral("A flight from this tag could not know which surface to take off "
                           "from, so it does not fly."),
            QStringLiteral("Give each surface its own tag (for list rows, include the row "
                           "key).")),
        QStringLiteral("while starting a hero flight"));
  }
  if (pairing.pairs.empty()) return;

  halcy::HalcyTickerProvider* tickers = _tickers;
  if (!tickers) tickers = halcy::HalcyScope::maybeOf(change.navigator);
  halcy::HalcyOverlay* overlay = halcy::halcyPresentationOverlayOf(change.navigator);
  if (!overlay) overlay = halcy::HalcyOverlay::ofWindow(change.navigator->window());
  QQmlEngine* engine = qmlEngine(change.navigator);
  if (!tickers || !overlay || !engine) {
    logDebug(QStringLiteral("[HeroController] No flight scope, overlay or engine: no flight"));
    return;
  }

  auto launch = std::make_unique<Launch>();
  launch->navigator = change.navigator;
  launch->overlay = overlay;
  auto* entry = new QQuickItem();
  entry->setObjectName(QStringLiteral("heroFlights"));
  entry->setAcceptedMouseButtons(Qt::NoButton);
  launch->entry = entry;
  overlay->insertEntry(entry);
  QQmlComponent shuttles(engine);
  shuttles.setData(kShuttleQml, QUrl(QStringLiteral("qrc:/lyrette-hero-shuttle.qml")));
  for (const HeroPair& pair : pairing.pairs) {
    QQuickItem* source = leaving.at(pair.from)->surface();
    QQuickItem* destination = arriving.at(pair.to)->surface();
    HeroLeg leg{pair.tag,
                source,
                destination,
                rectIn(source, overlay),
                rectIn(destination, overlay),
                source->opacity()};
    auto* shuttle = qobject_cast<QQuickItem*>(shuttles.create(qmlContext(change.navigator)));
    if (!shuttle) {
      logWarning(QStringLiteral("[HeroController] Could not make a flight: ") +
                 shuttles.errorString());
      continue;
    }
    shuttle->setParent(entry);
    shuttle->setObjectName(QStringLiteral("heroShuttle"));
    shuttle->setProperty("heroTag", pair.tag);
    shuttle->setParentItem(entry);
    // Only once it is in the window: a source item taken on outside one keeps a reference to
    // the window that nothing gives back.
    shuttle->setProperty("sourceItem", QVariant::fromValue(destination));
    source->setOpacity(0);
    leg.shuttle = shuttle;
    launch->legs.push_back(std::move(leg));
  }
  if (launch->legs.empty()) return;
  Launch* flight = launch.get();
  flight->motion = std::make_unique<HeroFlightMotion>(
      *tickers,
      [this, flight] {
        const bool wasLanded = flight->landed;
        flight->place();
        if (flight->landed && !wasLanded) Q_EMIT flyingChanged();
      },
      [this, flight] {
        flight->land();
        QMetaObject::invokeMethod(this, &HeroController::dropLanded, Qt::QueuedConnection);
      });
  _launches.push_back(std::move(launch));
  flight->motion->start();
  Q_EMIT flyingChanged();
}

}  // namespace lyrette
