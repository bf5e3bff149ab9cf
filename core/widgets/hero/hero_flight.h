#pragma once

#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "halcy/flights/controller.h"

namespace lyrette {

// One tag that appears on both pages of a page change: the indexes of its surface in the
// leaving page's list and in the arriving page's list.
struct HeroPair {
  QString tag;
  qsizetype from = -1;
  qsizetype to = -1;
  bool operator==(const HeroPair&) const = default;
};

struct HeroPairing {
  std::vector<HeroPair> pairs;
  // Tags held by two surfaces of one page: refused, they never fly.
  QStringList duplicates;
};

// Pairs the tags of the leaving page with those of the arriving one, in the arriving page's
// order. Empty tags never pair.
HeroPairing pairHeroTags(const QStringList& fromTags, const QStringList& toTags);

// Whether a page change flies its heroes: an animated change of the top page while motion is
// allowed.
bool heroFlightsRun(bool animatedChange, bool reducedMotion);

// The flight's box at a progress between its two ends (size and place alike).
QRectF heroFlightRect(const QRectF& from, const QRectF& to, double progress);

// A 500 ms spring without bounce, both ways.
const halcy::FlightSprings& heroFlightSprings();

// The progress of one hero flight from 0 (at its source) to 1 (landed on its destination), on
// frame ticks of the given provider. onFrame runs on every tick; onLanded once, at rest on 1.
class HeroFlightMotion {
 public:
  HeroFlightMotion(halcy::HalcyTickerProvider& tickers, std::function<void()> onFrame,
                   std::function<void()> onLanded);
  ~HeroFlightMotion();
  HeroFlightMotion(const HeroFlightMotion&) = delete;
  HeroFlightMotion& operator=(const HeroFlightMotion&) = delete;

  void start();
  double progress() const { return _controller->progress(); }
  bool isFlying() const { return _started && !_landed; }
  bool hasLanded() const { return _landed; }

 private:
  void changed();

  std::unique_ptr<halcy::HalcyController> _controller;
  std::function<void()> _onFrame;
  std::function<void()> _onLanded;
  bool _started = false;
  bool _landed = false;
};

}  // namespace lyrette
