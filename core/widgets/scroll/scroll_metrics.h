#pragma once

#include <QString>

#include <array>

namespace lyrette {

// The scroll scaffold's arithmetic: when the scroll-to-top button shows, how far the edge
// shadow has faded in, and what the keyboard leaves of the bottom padding.
namespace ScrollMetrics {

inline constexpr double topButtonDistance = 300;
inline constexpr double edgeDistance = 16;
inline constexpr double bottomAir = 32;

// Shown once the list is more than 300 px away from its start.
bool showsTopButton(double pixels, double minExtent);
// Distance from the visual top: a reversed list measures from its maximum extent.
double scrolledDistance(double pixels, double minExtent, double maxExtent, bool reversed);
double edgeProgress(double distance);

// The edge shadow: four gradient stops (position, alpha) over a band of 48 + top padding.
struct GradientStop {
  double position;
  double alpha;
};
std::array<GradientStop, 4> shadowStops(double progress, double topPadding);
double shadowHeight(double topPadding);

// What stays of the bottom padding while the keyboard is up; never below 0.
double bottomInset(double bottomPadding, double keyboardHeight);

}  // namespace ScrollMetrics

// Small controls' rules.
namespace SmallControls {
// Text scaling of chrome never goes beyond 1.3.
inline constexpr double chromeTextCeiling = 1.3;
double ceilingScale(double scale);
// Counts up to 99 as digits, then the catalogue's overflow text.
QString badgeText(int count, const QString& overflow);
}  // namespace SmallControls

}  // namespace lyrette
