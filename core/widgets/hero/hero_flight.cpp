#include "core/widgets/hero/hero_flight.h"

#include <QHash>

namespace lyrette {

namespace {

// Each tag of one page with its index; a tag seen twice goes to duplicates.
QHash<QString, qsizetype> indexTags(const QStringList& tags, QStringList& duplicates) {
  QHash<QString, qsizetype> index;
  QStringList twice;
  for (qsizetype i = 0; i < tags.size(); ++i) {
    const QString& tag = tags.at(i);
    if (tag.isEmpty()) continue;
    if (index.contains(tag)) {
      if (!twice.contains(tag)) twice.append(tag);
      continue;
    }
    index.insert(tag, i);
  }
  for (const QString& tag : std::as_const(twice)) {
    index.remove(tag);
    if (!duplicates.contains(tag)) duplicates.append(tag);
  }
  return index;
}

}  // namespace

HeroPairing pairHeroTags(const QStringList& fromTags, const QStringList& toTags) {
  HeroPairing pairing;
  const QHash<QString, qsizetype> from = indexTags(fromTags, pairing.duplicates);
  const QHash<QString, qsizetype> to = indexTags(toTags, pairing.duplicates);
  for (qsizetype i = 0; i < toTags.size(); ++i) {
    const QString& tag = toTags.at(i);
    if (to.value(tag, -1) != i) continue;
    if (const auto found = from.constFind(tag); found != from.cend())
      pairing.pairs.push_back({tag, *found, i});
  }
  return pairing;
}

bool heroFlightsRun(bool animatedChange, bool reducedMotion) {
  return animatedChange && !reducedMotion;
}

QRectF heroFlightRect(const QRectF& from, const QRectF& to, double progress) {
  const auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
  return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
          mix(from.height(), to.height())};
}

const halcy::FlightSprings& heroFlightSprings() {
  static const halcy::FlightSprings springs{"hero", {0.5, 1.0}, {0.5, 1.0}};
  return springs;
}

HeroFlightMotion::HeroFlightMotion(halcy::HalcyTickerProvider& tickers,
                                   std::function<void()> onFrame, std::function<void()> onLanded)
    : _controller(std::make_unique<halcy::HalcyController>(
          heroFlightSprings(), [] {}, tickers)),
      _onFrame(std::move(onFrame)),
      _onLanded(std::move(onLanded)) {
  _controller->addListener([this] { changed(); });
}

HeroFlightMotion::~HeroFlightMotion() {
  _controller->dispose();
}

void HeroFlightMotion::start() {
  if (_started) return;
  _started = true;
  _controller->open();
}

void HeroFlightMotion::changed() {
  if (!_started || _landed) return;
  if (_onFrame) _onFrame();
  if (!_controller->isAnimating() && _controller->target() >= 1) {
    _landed = true;
    if (_onLanded) _onLanded();
  }
}

}  // namespace lyrette
