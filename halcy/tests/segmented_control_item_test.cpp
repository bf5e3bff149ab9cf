// The segmented control on a real window: equal segments, what a tap reports, the pressed
// title's dim, the 70 px reach, no callbacks, no selection, and from QML right-to-left arrows
// and segment content built from a component that receives the control state.

#include "halcy/controls/control_focus.h"
#include "halcy/segmented/segmented_control.h"
#include "halcy/tests/quick_frames.h"
#include "halcy/theme/theme_scope.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

// The module's plugin is imported once for the executable, by qml_module_test.cpp.

using namespace halcy;
using halcy::testing::runFor;
using halcy::testing::runUntil;

namespace {

// A 300 px control of three titles at (50, 100); the app adopts every change unless told not.
struct SegmentedWindow {
  QQuickWindow window;
  HalcyMediaScope media;
  std::vector<std::unique_ptr<HalcySegment>> segments;
  std::unique_ptr<HalcySegmentedControl> control;
  std::vector<std::pair<const char*, int>> calls;

  explicit SegmentedWindow(std::optional<int> selected = 0, bool callbacks = true) {
    window.setColor(Qt::white);
    window.resize(400, 300);
    media.setParentItem(window.contentItem());
    media.setSize({400, 300});
    control = std::make_unique<HalcySegmentedControl>();
    std::vector<HalcySegment*> list;
    for (const char* title : {"Day", "Week", "Month"}) {
      auto segment = std::make_unique<HalcySegment>();
      segment->setTitle(QString::fromLatin1(title));
      list.push_back(segment.get());
      segments.push_back(std::move(segment));
    }
    control->setSegments(list);
    control->setSelection(selected);
    if (callbacks) {
      control->setCallbacks(
          [this](int index) {
            calls.emplace_back("changed", index);
            control->setSelection(index);
          },
          [this](int index) { calls.emplace_back("selected", index); });
    }
    control->setParentItem(&media);
    control->setPosition({50, 100});
    control->setWidth(300);
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed() && control->builds() > 0; }));
  }

  ~SegmentedWindow() { control.reset(); }

  QPoint segment(int index) const {
    return control->mapToScene(control->segmentCenter(index)).toPoint();
  }
  bool settled() const { return control->model().lens()->isSettled(); }
};

using Calls = std::vector<std::pair<const char*, int>>;

bool sameCalls(const Calls& a, const Calls& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::string(a[i].first) != b[i].first || a[i].second != b[i].second) return false;
  }
  return true;
}

}  // namespace

TEST(HalcySegmentedControlItem, EqualSegmentsOverTheWidth) {
  SegmentedWindow w;
  EXPECT_DOUBLE_EQ(w.control->segmentCenter(0).x(), 50);
  EXPECT_DOUBLE_EQ(w.control->segmentCenter(2).x(), 250);
  EXPECT_EQ(w.control->cell(1)->width(), 100);
  EXPECT_EQ(w.control->model().lens()->size(), QSizeF(96, 28));
}

TEST(HalcySegmentedControlItem, TapsReportChangesAndSelections) {
  SegmentedWindow w;
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, w.segment(0));
  EXPECT_TRUE(runUntil([&] { return !w.calls.empty(); }));
  EXPECT_TRUE(sameCalls(w.calls, {{"selected", 0}}));
  w.calls.clear();
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, w.segment(2));
  EXPECT_TRUE(runUntil([&] { return w.calls.size() >= 2; }));
  EXPECT_TRUE(sameCalls(w.calls, {{"changed", 2}, {"selected", 2}}));
  EXPECT_TRUE(runUntil([&] { return w.settled(); }));
  EXPECT_EQ(w.control->model().shownIndex(), 2);
}

TEST(HalcySegmentedControlItem, APressedTitleDimsAndComesBack) {
  SegmentedWindow w;
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.segment(1));
  EXPECT_TRUE(runUntil([&] { return w.control->cell(1)->opacity() < 0.25; }));
  EXPECT_EQ(w.control->cell(0)->opacity(), 1);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.segment(1));
  EXPECT_TRUE(runUntil([&] { return w.control->cell(1)->opacity() == 1; }));

  // The shown segment never dims.
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.segment(1));
  runFor(200);
  EXPECT_EQ(w.control->cell(1)->opacity(), 1);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.segment(1));
}

TEST(HalcySegmentedControlItem, AReleaseBeyondSeventyPixelsCancels) {
  struct Case {
    const char* name;
    int below;  // px below the control's bottom edge
    bool reports;
  };
  for (const Case& c : {Case{"69 px", 69, true}, Case{"71 px", 71, false}}) {
    SegmentedWindow w;
    QTest::mousePress(&w.window, Qt::LeftButton, {}, w.segment(1));
    runFor(100);
    const QPoint out(w.segment(1).x(),
                     static_cast<int>(w.control->mapToScene({0, 32}).y()) + c.below);
    QTest::mouseMove(&w.window, out);
    QTest::mouseRelease(&w.window, Qt::LeftButton, {}, out);
    runFor(400);
    EXPECT_EQ(!w.calls.empty(), c.reports) << c.name;
    EXPECT_TRUE(runUntil([&] { return w.control->cell(1)->opacity() == 1 && w.settled(); }))
        << c.name;
    EXPECT_EQ(w.control->model().shownIndex(), c.reports ? 1 : 0) << c.name;
  }
}

TEST(HalcySegmentedControlItem, WithoutCallbacksItIsDimmedAndIgnoresPresses) {
  SegmentedWindow w(0, false);
  EXPECT_FALSE(w.control->pressEnabled());
  EXPECT_EQ(w.control->disabled()->opacity(), 0.5);
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, w.segment(2));
  runFor(200);
  EXPECT_EQ(w.control->model().lens()->selectedIndex(), 0);
}

TEST(HalcySegmentedControlItem, WithoutASelectionATapPlacesAndReports) {
  SegmentedWindow w(std::nullopt);
  EXPECT_EQ(w.control->model().shownIndex(), -1);
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, w.segment(2));
  EXPECT_TRUE(sameCalls(w.calls, {{"changed", 2}, {"selected", 2}}));
  EXPECT_EQ(w.control->model().shownIndex(), 2);
}

TEST(HalcySegmentedControlItem, FromQmlMirroredArrowsAndContentWithState) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Halcy
    Item {
      width: 400; height: 100
      LayoutMirroring.enabled: true
      LayoutMirroring.childrenInherit: true
      property var changes: []
      HalcySegmentedControl {
        objectName: "control"
        width: 300
        selectedIndex: 0
        onChanged: (index) => { changes.push(index); selectedIndex = index }
        HalcySegment { title: "A" }
        HalcySegment {
          title: "B"
          content: Component {
            Rectangle {
              objectName: "built"
              property bool selected
              property bool previewed
              property bool focused
              property bool hovered
              width: 20; height: 20
              color: selected ? "blue" : "gray"
            }
          }
        }
        HalcySegment { title: "C" }
      }
    }
  )",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  QQuickWindow window;
  window.resize(400, 100);
  qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
  window.show();
  auto* control = root->findChild<HalcySegmentedControl*>(QStringLiteral("control"));
  ASSERT_TRUE(control);
  ASSERT_TRUE(runUntil([&] { return control->builds() > 0 && control->pressEnabled(); }));
  // The first segment is on the right.
  EXPECT_DOUBLE_EQ(control->segmentCenter(0).x(), 250);
  auto* built = root->findChild<QQuickItem*>(QStringLiteral("built"));
  ASSERT_TRUE(built);
  EXPECT_FALSE(built->property("selected").toBool());

  control->press()->forceActiveFocus(Qt::TabFocusReason);
  // Mirrored, the left arrow moves on from the first segment.
  QTest::keyClick(&window, Qt::Key_Left);
  EXPECT_TRUE(runUntil([&] { return root->property("changes").toList().size() == 1; }));
  EXPECT_EQ(root->property("changes").toList().value(0).toInt(), 1);
  EXPECT_TRUE(runUntil([&] { return built->property("selected").toBool(); }));
  EXPECT_TRUE(built->property("focused").toBool());
  QTest::keyClick(&window, Qt::Key_Right);
  QTest::keyClick(&window, Qt::Key_Right);  // no wrap-around
  EXPECT_TRUE(runUntil([&] { return root->property("changes").toList().size() == 2; }));
  runFor(100);
  EXPECT_EQ(root->property("changes").toList().size(), 2);
  EXPECT_EQ(root->property("changes").toList().value(1).toInt(), 0);
}
