// The window chrome: reading the host's zone, the geometry derived from it, and the
// controller's messages through a fake host on a channel of its own.

#include "core/app/window/window_chrome.h"
#include "core/app/window/method_channel.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/app/window/window_chrome_host.h"
#include "core/app/window/window_chrome_scope.h"
#include "tests/support/testing.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

QVariantMap edge(QVariant width, QVariantList buttons = {"close"}) {
  return {{"width", width},
          {"field", 16},
          {"buttons", buttons},
          {"grammar", "circle"},
          {"buttonSize", 16}};
}

TEST(WindowZoneTest, ReadsTheHostsZoneMap) {
  struct Case {
    const char* name;
    QVariant map;
    bool leading;
    bool trailing;
    bool maximized;
    std::optional<WindowButton> hovered;
    bool live;
  };
  const std::vector<Case> cases = {
      {"not a map", QVariant("zone"), false, false, false, std::nullopt, false},
      {"empty map", QVariantMap{}, false, false, false, std::nullopt, false},
      {"leading width 0, trailing valid", QVariantMap{{"leading", edge(0)}, {"trailing", edge(80)}},
       false, true, false, std::nullopt, false},
      {"negative and text widths", QVariantMap{{"leading", edge(-4)}, {"trailing", edge("80")}},
       false, false, false, std::nullopt, false},
      {"edge that is not a map", QVariantMap{{"trailing", QVariantList{1}}}, false, false, false,
       std::nullopt, false},
      {"flags must be true", QVariantMap{{"maximized", "true"}, {"liveTitlebar", 1}}, false, false,
       false, std::nullopt, false},
      {"flags true, hovered",
       QVariantMap{{"maximized", true}, {"liveTitlebar", true}, {"hovered", "maximize"}}, false,
       false, true, WindowButton::maximize, true},
      {"hovered unknown", QVariantMap{{"hovered", "Close"}}, false, false, false, std::nullopt,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowZone zone = WindowZone::fromMap(c.map);
    EXPECT_EQ(zone.leading.has_value(), c.leading);
    EXPECT_EQ(zone.trailing.has_value(), c.trailing);
    EXPECT_EQ(zone.maximized, c.maximized);
    EXPECT_EQ(zone.hovered, c.hovered);
    EXPECT_EQ(zone.liveTitlebar, c.live);
  }
  EXPECT_EQ(WindowZone::fromMap("zone"), WindowZone{});
}

TEST(WindowZoneTest, EdgeKeepsKnownButtonsInOrderAndDefaults) {
  const WindowZone zone = WindowZone::fromMap(QVariantMap{
      {"trailing", QVariantMap{{"width", 80},
                               {"buttons", QVariantList{"close", "shade", 3, "maximize"}},
                               {"grammar", "square"}}}});
  ASSERT_TRUE(zone.trailing);
  EXPECT_EQ(zone.trailing->buttons,
            (QList<WindowButton>{WindowButton::close, WindowButton::maximize}));
  EXPECT_EQ(zone.trailing->grammar, WindowButtonGrammar::caption);
  EXPECT_EQ(zone.trailing->field, 0);
  EXPECT_EQ(zone.trailing->buttonSize, 0);
  EXPECT_EQ(WindowChrome::ofWindow(zone, 1000).present, true);
  // The zone's own map reads back as itself.
  EXPECT_EQ(WindowZone::fromMap(zone.toMap()), zone);
}

TEST(WindowZoneTest, GapAndButtonExtent) {
  WindowZoneEdge edge;
  edge.width = 80;
  edge.field = 16;
  edge.buttonSize = 16;
  edge.buttons = {WindowButton::close, WindowButton::minimize, WindowButton::maximize};
  EXPECT_EQ(edge.gap(), 8);
  EXPECT_EQ(edge.buttonExtent(), 16);
  edge.buttons = {WindowButton::close};
  EXPECT_EQ(edge.gap(), 0);
  edge.buttons = {WindowButton::close, WindowButton::maximize};
  edge.buttonSize = 0;  // no size from the host: equal shares of the edge
  EXPECT_EQ(edge.gap(), 0);
  EXPECT_EQ(edge.buttonExtent(), 40);
}

TEST(WindowChromeTest, SliceShowsEachPaneTheButtonsOverIt) {
  WindowChrome chrome;
  chrome.present = true;
  chrome.width = 1000;
  chrome.leading = 80;
  chrome.trailing = 100;
  chrome.trailingField = 12;
  struct Case {
    double left, right, leading, trailing;
  };
  for (const Case c : {Case{0, 400, 80, 0}, Case{400, 1000, 0, 100}, Case{0, 1000, 80, 100},
                       Case{50, 950, 30, 50}}) {
    const WindowChrome pane = chrome.slice(c.left, c.right);
    EXPECT_EQ(pane.width, c.right - c.left);
    EXPECT_EQ(pane.leading, c.leading) << c.left << ".." << c.right;
    EXPECT_EQ(pane.trailing, c.trailing) << c.left << ".." << c.right;
    EXPECT_EQ(pane.trailingField, 12);
  }
  WindowChrome absent;
  absent.liveTitlebar = true;
  absent.width = 500;
  WindowChrome expected;
  expected.liveTitlebar = true;
  EXPECT_EQ(absent.slice(100, 300), expected);
}

TEST(WindowChromeTest, LayoutGetters) {
  const WindowChrome none;
  EXPECT_EQ(ChromeGetters::lineTop(none, 24), 24);
  EXPECT_EQ(ChromeGetters::contentTop(none, 24), 80);
  EXPECT_EQ(ChromeGetters::lineSpan(none, 5, 7), (ChromeLineSpan{21, 23}));

  WindowChrome chrome;
  chrome.present = true;
  chrome.leading = 80;
  chrome.leadingField = 4;  // clearance is at least 8
  chrome.trailing = 100;
  chrome.trailingField = 12;
  EXPECT_EQ(ChromeGetters::lineTop(chrome, 56), 0);
  EXPECT_EQ(ChromeGetters::controlTop(chrome, 56), 8);
  EXPECT_EQ(ChromeGetters::contentTop(chrome, 56), 56);
  EXPECT_EQ(ChromeGetters::lineSpan(chrome, 0, 0), (ChromeLineSpan{88, 112}));
}

// A host that answers "attach" with a zone, records every call and fails the methods it is told to.
struct FakeHost : QObject {
  explicit FakeHost(MethodChannel& channel, QVariant zone = {}) : zone(std::move(zone)) {
    channel.setHostHandler(this,
                           [this](const QString& method, const QVariant& argument) -> QVariant {
                             calls.append({method, argument});
                             if (failing.contains(method))
                               throw PlatformChannelError("busy", "window is busy");
                             return method == "attach" ? this->zone : QVariant();
                           });
  }
  QVariant zone;
  QStringList failing;
  QList<std::pair<QString, QVariant>> calls;
  QStringList methods() const {
    QStringList names;
    for (const auto& call : calls) names << call.first;
    return names;
  }
};

void settle(MethodChannel& channel) {
  // Messages travel as events; let the queued ones through.
  run([&]() -> QCoro::Task<> {
    for (int i = 0; i < 5; ++i) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  }());
  (void)channel;
}

TEST(WindowChromeControllerTest, AttachSendsTheStripAndTakesTheZone) {
  MethodChannel& channel = MethodChannel::named("test.window/attach");
  const QVariantMap zone{{"trailing", edge(80, {"minimize", "close"})}, {"maximized", true}};
  FakeHost host(channel, zone);
  WindowChromeController controller(channel);
  QSignalSpy changes(&controller, &WindowChromeController::zoneChanged);

  run(attachWindowChrome(controller, AppDensity::compact));
  ASSERT_EQ(host.calls.size(), 1);
  EXPECT_EQ(host.calls[0].first, "attach");
  EXPECT_EQ(host.calls[0].second.toMap(),
            (QVariantMap{
                {"band", 56.0}, {"lineCenter", 28.0}, {"minWidth", 480.0}, {"minHeight", 360.0}}));
  EXPECT_EQ(controller.zone(), WindowZone::fromMap(zone));
  EXPECT_EQ(changes.size(), 1);

  // The attached centre counts as placed; a new one is sent once.
  controller.placeLine(28);
  controller.placeLine(32);
  controller.placeLine(32);
  settle(channel);
  EXPECT_EQ(host.methods(), (QStringList{"attach", "line"}));
  EXPECT_EQ(host.calls.last().second.toMap(), (QVariantMap{{"center", 32.0}}));

  // The host reports a new zone; a malformed one empties it; other methods are ignored.
  channel.sendToApp("zone", QVariantMap{{"maximized", false}, {"trailing", edge(80)}});
  settle(channel);
  EXPECT_FALSE(controller.zone().maximized);
  channel.sendToApp("resize", 12);
  channel.sendToApp("zone", QVariant("garbage"));
  settle(channel);
  EXPECT_EQ(controller.zone(), WindowZone{});
  EXPECT_EQ(changes.size(), 3);
}

TEST(WindowChromeControllerTest, CommandsReachTheHostInOrder) {
  MethodChannel& channel = MethodChannel::named("test.window/commands");
  FakeHost host(channel);
  WindowChromeController controller(channel);
  run(controller.attach(32));
  controller.press(WindowButton::close);
  controller.press(WindowButton::minimize);
  controller.press(WindowButton::maximize);
  controller.toggleMaximize();
  controller.showSystemMenu();
  controller.startDrag();
  settle(channel);
  EXPECT_EQ(host.methods(), (QStringList{"attach", "close", "minimize", "maximize", "maximize",
                                         "systemMenu", "startDrag"}));
}

TEST(WindowChromeControllerTest, HostErrorsAreWarningsAndAMissingHostIsQuiet) {
  MethodChannel& channel = MethodChannel::named("test.window/errors");
  {
    WindowChromeController alone(channel);
    LogCapture log;
    run(alone.attach(32));
    alone.startDrag();
    settle(channel);
    EXPECT_EQ(alone.zone(), WindowZone{});
    EXPECT_TRUE(log.matching("Window chrome").isEmpty());
  }
  FakeHost host(channel, QVariantMap{{"trailing", edge(80)}});
  host.failing = {"attach", "systemMenu"};
  WindowChromeController controller(channel);
  LogCapture log;
  run(controller.attach(32));
  controller.showSystemMenu();
  settle(channel);
  EXPECT_EQ(controller.zone(), WindowZone{});
  EXPECT_EQ(
      log.matching("Window chrome"),
      (QStringList{
          "warning Window chrome zone unavailable: PlatformException(busy, window is busy)",
          "warning Window chrome \"systemMenu\" failed: PlatformException(busy, window is busy)"}));
}

TEST(WindowChromeControllerTest, TheControllerAttachedLastReceivesTheZones) {
  MethodChannel& channel = MethodChannel::named("test.window/takeover");
  FakeHost host(channel, QVariantMap{{"trailing", edge(80)}});
  WindowChromeController first(channel);
  WindowChromeController second(channel);
  run(first.attach(32));
  run(second.attach(32));
  channel.sendToApp("zone", QVariantMap{{"trailing", edge(80)}, {"maximized", true}});
  settle(channel);
  EXPECT_TRUE(second.zone().maximized);
  EXPECT_FALSE(first.zone().maximized);
}

TEST(WindowChromeScopeTest, PanesSeeTheirSliceAndTheOuterController) {
  MethodChannel& channel = MethodChannel::named("test.window/scope");
  FakeHost host(channel, QVariantMap{{"leading", edge(80)}, {"trailing", edge(100)}});
  WindowChromeController controller(channel);
  run(controller.attach(32));

  QQuickItem outside;
  EXPECT_EQ(WindowChromeScope::of(&outside), WindowChrome{});
  EXPECT_EQ(WindowChromeScope::actionsOf(&outside), nullptr);

  WindowChromeScope window;
  window.setWidth(1000);
  window.setController(&controller);
  WindowChromeScope detail(&window);
  detail.setPaneLeft(400);
  detail.setPaneRight(1000);
  QQuickItem page(&detail);

  const WindowChrome seen = WindowChromeScope::of(&page);
  EXPECT_TRUE(seen.present);
  EXPECT_EQ(seen.width, 600);
  EXPECT_EQ(seen.leading, 0);
  EXPECT_EQ(seen.trailing, 100);
  EXPECT_EQ(WindowChromeScope::actionsOf(&page), &controller);
  EXPECT_EQ(WindowChromeScope::paddingTopOf(&page), 56);

  // A new zone reaches the pane.
  QSignalSpy changes(&detail, &WindowChromeScope::chromeChanged);
  channel.sendToApp("zone", QVariantMap{{"leading", edge(80)}});
  settle(channel);
  EXPECT_EQ(WindowChromeScope::of(&page).trailing, 0);
  EXPECT_GE(changes.size(), 1);
  channel.sendToApp("zone", QVariantMap{});
  settle(channel);
  EXPECT_FALSE(WindowChromeScope::of(&page).present);
  EXPECT_EQ(WindowChromeScope::paddingTopOf(&page), 0);
}

// The shell's panes as the wide layout nests them: a sidebar and the content beside it, and in
// the content a master and a detail pane, each a scope that slices its own extent.
TEST(WindowChromeScopeTest, NestedPanesEachSeeOnlyTheButtonsOverThem) {
  struct Case {
    const char* name;
    QVariantMap zone;
    double window, sidebar;
    // leading and trailing as the sidebar, the content, the master and the detail see them
    std::array<std::pair<double, double>, 4> seen;
  };
  const QVariantMap host{{"trailing", edge(138, {"minimize", "maximize", "close"})}};
  const QVariantMap left{{"leading", edge(80, {"close", "minimize", "maximize"})}};
  const QVariantMap wideLeft{{"leading", edge(300)}, {"trailing", edge(138)}};
  const std::vector<Case> cases = {
      {"buttons at the right, 600 px", host, 600, 220, {{{0, 0}, {0, 138}, {0, 0}, {0, 138}}}},
      {"buttons at the right, 1024 px", host, 1024, 220, {{{0, 0}, {0, 138}, {0, 0}, {0, 138}}}},
      {"buttons at the left", left, 1024, 220, {{{80, 0}, {0, 0}, {0, 0}, {0, 0}}}},
      {"left buttons past the sidebar",
       wideLeft,
       1024,
       220,
       {{{220, 0}, {80, 138}, {80, 0}, {0, 138}}}},
      {"no sidebar", left, 480, 0, {{{0, 0}, {80, 0}, {80, 0}, {0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MethodChannel& channel = MethodChannel::named("test.window/panes");
    FakeHost fake(channel, c.zone);
    WindowChromeController controller(channel);
    run(controller.attach(32));

    WindowChromeScope window;
    window.setWidth(c.window);
    window.setController(&controller);
    // Items between a pane and its outer scope, as the shell's views put them.
    QQuickItem frame(&window);
    frame.setWidth(c.window);
    WindowChromeScope sidebar(&frame);
    sidebar.setOwnPane(true);
    sidebar.setWidth(c.sidebar);
    WindowChromeScope content(&frame);
    content.setOwnPane(true);
    content.setX(c.sidebar);
    content.setWidth(c.window - c.sidebar);
    // Half and half, 12 px apart.
    const double half = (c.window - c.sidebar - 12) / 2;
    QQuickItem host(&content);
    WindowChromeScope master(&host);
    master.setOwnPane(true);
    master.setWidth(half);
    WindowChromeScope detail(&host);
    detail.setOwnPane(true);
    detail.setX(half + 12);
    detail.setWidth(half);

    const std::array<const WindowChromeScope*, 4> panes{&sidebar, &content, &master, &detail};
    for (std::size_t i = 0; i < panes.size(); ++i) {
      const WindowChrome chrome = panes[i]->chrome();
      EXPECT_TRUE(chrome.present) << i;
      EXPECT_EQ(chrome.width, panes[i]->width()) << i;
      EXPECT_EQ(std::pair(chrome.leading, chrome.trailing), c.seen[i]) << i;
      EXPECT_EQ(WindowChromeScope::actionsOf(panes[i]), &controller) << i;
    }
    // A content without buttons over it keeps the side inset alone, wherever the window's are.
    if (c.seen[1].first == 0) {
      EXPECT_EQ(ChromeGetters::lineSpan(content.chrome(), 0, 0).left, 16);
    }

    // The sidebar goes (the window narrows): the content moves to the window's edge and takes
    // the buttons there.
    sidebar.setWidth(0);
    content.setX(0);
    content.setWidth(c.window);
    EXPECT_EQ(content.chrome().leading,
              WindowChrome::ofWindow(controller.zone(), c.window).leading);
    EXPECT_EQ(sidebar.chrome().leading + sidebar.chrome().trailing, 0);
  }
}

TEST(WindowChromeHostTest, DrivesARealWindow) {
  MethodChannel& channel = MethodChannel::named("test.window/host");
  QWindow window;
  window.resize(800, 600);
  WindowChromeHost host(window, channel);
  WindowChromeController controller(channel);
  run(controller.attach(32));

  EXPECT_TRUE(window.flags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.minimumSize(), QSize(480, 360));
  EXPECT_EQ(host.lineCenter(), 32);
  ASSERT_TRUE(controller.zone().trailing);
  EXPECT_EQ(
      controller.zone().trailing->buttons,
      (QList<WindowButton>{WindowButton::minimize, WindowButton::maximize, WindowButton::close}));
  EXPECT_EQ(controller.zone().trailing->width, 3 * WindowChromeHost::captionButtonWidth);

  window.show();
  controller.toggleMaximize();
  settle(channel);
  EXPECT_TRUE(window.windowStates() & Qt::WindowMaximized);
  EXPECT_TRUE(controller.zone().maximized);
  controller.press(WindowButton::maximize);
  settle(channel);
  EXPECT_FALSE(window.windowStates() & Qt::WindowMaximized);
  EXPECT_FALSE(controller.zone().maximized);

  controller.placeLine(28);
  settle(channel);
  EXPECT_EQ(host.lineCenter(), 28);

  controller.press(WindowButton::close);
  settle(channel);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
