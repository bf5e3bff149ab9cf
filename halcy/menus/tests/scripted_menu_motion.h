#pragma once

// A menu motion driven by the test's script. The motion model lives beside the menu layer;
// this one only keeps the protocol a controller relies on: scheduled events come out in time
// order, advancing stops at a close request until the controller admits it, opening launches
// the flight and closing closes it.

#include "halcy/menus/menu_motion_port.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace halcy::testing {

class ScriptedMenuMotion final : public HalcyMenuMotionPort {
 public:
  explicit ScriptedMenuMotion(HalcyMenuMotionRequest request) : request(std::move(request)) {}

  HalcyMenuMotionRequest request;
  HalcyMenuPhase phaseNow = HalcyMenuPhase::idle;
  bool pending = false;
  bool onSource = false;
  double time = 0;
  std::uint64_t revisionNow = 0;
  bool stillNow = true;
  bool glowingNow = false;
  bool glowEnabled = false;
  bool opensOnTap = false;
  std::optional<double> frameTime;
  std::vector<std::string> log;
  std::deque<std::pair<double, HalcyMenuEventPtr>> scheduled;
  std::vector<HalcyMenuEventPtr> queued;
  HalcyMenuEventPtr awaitingClose;
  // A tap's opening, due at this time.
  std::optional<double> openAt;

  void schedule(double at, HalcyMenuEventPtr event) {
    auto place = std::find_if(scheduled.begin(), scheduled.end(),
                              [at](const auto& entry) { return entry.first > at; });
    scheduled.insert(place, {at, std::move(event)});
  }

  const HalcyMenuTuning& tuning() const override { return *request.tuning; }
  HalcyMenuPhase phase() const override { return phaseNow; }
  bool openPending() const override { return pending; }
  bool pointerOnSource() const override { return onSource; }
  double now() const override { return time; }
  std::uint64_t revision() const override { return revisionNow; }
  HalcyMenuLayoutPtr root() const override { return request.rootBuilder(false); }
  double pressScale() const override { return 1; }
  QRectF frameAt(double) const override {
    return QRectF(request.sourceRect.topLeft(), QSizeF(250, root()->height));
  }
  void setGlowEnabled(bool enabled) override { glowEnabled = enabled; }
  void setOpensOnTap(bool value) override { opensOnTap = value; }
  void setFrameTime(double t, std::optional<double>) override { frameTime = t; }
  void relayout(QSizeF, QRectF, QMarginsF) override { log.push_back("relayout"); }
  void connectSubmenus(std::function<HalcyMenuEntryList(const QString&)>) override {
    log.push_back("submenus");
  }

  bool advanceToRequest(double t) override {
    if (openAt && *openAt <= t) {
      const double at = *std::exchange(openAt, std::nullopt);
      open(at);
    }
    while (!scheduled.empty() && scheduled.front().first <= t) {
      auto [at, event] = scheduled.front();
      scheduled.pop_front();
      time = std::max(time, at);
      queued.push_back(event);
      if (dynamic_cast<const HalcyMenuCloseRequested*>(event.get())) {
        awaitingClose = event;
        return false;
      }
    }
    time = std::max(time, t);
    return true;
  }
  bool admitClose(const HalcyMenuEventPtr& request) override {
    if (!request || request != awaitingClose) return false;
    awaitingClose.reset();
    close(request->time);
    return true;
  }
  std::vector<HalcyMenuEventPtr> drainEvents() override { return std::exchange(queued, {}); }
  bool isSettled() override {
    return phaseNow == HalcyMenuPhase::idle && scheduled.empty() && !openAt;
  }
  bool isGlowOnly() override { return false; }
  bool isGlowing() override { return glowingNow; }
  bool still() override { return stillNow; }
  std::optional<double> wakeTime() override {
    if (openAt) return openAt;
    if (scheduled.empty()) return std::nullopt;
    return scheduled.front().first;
  }
  void settle() override {}

  void open(double t) override {
    log.push_back("open");
    ++revisionNow;
    time = std::max(time, t);
    pending = false;
    if (phaseNow == HalcyMenuPhase::opening) return;
    phaseNow = HalcyMenuPhase::opening;
    request.launch();
  }
  void close(double t) override {
    log.push_back("close");
    ++revisionNow;
    time = std::max(time, t);
    pending = false;
    openAt.reset();
    if (phaseNow != HalcyMenuPhase::opening) return;
    phaseNow = HalcyMenuPhase::closing;
    request.closeFlight();
  }
  void holdOpen(QPointF, double t) override { open(t); }
  void pointerDown(QPointF position, double t) override {
    ++revisionNow;
    time = std::max(time, t);
    log.push_back("down " + std::to_string(int(position.x())) + "," +
                  std::to_string(int(position.y())));
    if (phaseNow == HalcyMenuPhase::idle) onSource = true;
  }
  void pointerMove(QPointF, double) override {
    ++revisionNow;
    log.push_back("move");
  }
  void pointerUp(QPointF, double t) override {
    ++revisionNow;
    time = std::max(time, t);
    log.push_back("up");
    if (onSource && opensOnTap && phaseNow == HalcyMenuPhase::idle) {
      pending = true;
      openAt = time + tuning().tapOpenDelay;
    }
    onSource = false;
  }
  void pointerCancel(double) override {
    ++revisionNow;
    log.push_back("cancel");
    onSource = false;
  }
  void updateLayout(bool animate, double) override {
    log.push_back(animate ? "layout animated" : "layout instant");
  }
};

}  // namespace halcy::testing
