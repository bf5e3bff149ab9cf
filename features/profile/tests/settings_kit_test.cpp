#include "features/profile/screen/settings_kit.h"
#include "core/widgets/controls/tile_row_item.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTimer>

#include "tests/support/testing.h"

using namespace lyrette;
using lyrette::testing::run;

namespace {

struct InsetCase {
  double width;
  double inset;
};

TEST(SettingsLayoutTest, SideInsetCentresAColumnOfAtMost640) {
  for (const InsetCase& c : {InsetCase{1000, 180}, InsetCase{672, 16}, InsetCase{600, 16},
                             InsetCase{640, 16}, InsetCase{1280, 320}}) {
    EXPECT_DOUBLE_EQ(SettingsLayout::sideInset(c.width), c.inset) << c.width;
  }
}

TEST(SettingsLayoutTest, BackButtonOnNarrowAreasOrWhenAskedFor) {
  struct Case {
    bool hasBack, masterDetail, shows;
  };
  for (const Case& c : {Case{false, false, true}, Case{false, true, false}, Case{true, true, true},
                        Case{true, false, true}}) {
    EXPECT_EQ(SettingsLayout::showsBack(c.hasBack, c.masterDetail), c.shows)
        << c.hasBack << c.masterDetail;
  }
}

TEST(SettingsLayoutTest, HeadingClearsTheBackButtonAndTheCaptionButtons) {
  // Chrome span 24, tap zone 48: after the back button the title starts at 24 + 48 + 12.
  EXPECT_DOUBLE_EQ(SettingsLayout::headingLeft(16, 24, 48, true), 84);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingLeft(16, 24, 48, false), 24);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingLeft(180, 24, 48, true), 180);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingRight(16, 120), 120);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingRight(180, 120), 180);
}

// A saver that answers what the test gives it, and counts its calls.
struct ScriptedSaver {
  std::vector<QString> seen;
  std::optional<QString> answer;
  bool throws = false;
  EditTileModel::Saver saver() {
    return [this](QString text) -> QCoro::Task<std::optional<QString>> {
      seen.push_back(text);
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      if (throws) throw std::runtime_error("boom");
      co_return answer;
    };
  }
};

class EditTileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tile.setValue("Ann");
    tile.setSaver(saver.saver());
    tile.open();
  }
  EditTileModel tile;
  ScriptedSaver saver;
};

TEST_F(EditTileTest, OpeningTakesTheValueAndClearsTheError) {
  EXPECT_TRUE(tile.editing());
  EXPECT_EQ(tile.text(), "Ann");
  EXPECT_TRUE(tile.error().isEmpty());
}

TEST_F(EditTileTest, UnchangedTextAfterTrimmingClosesWithoutSaving) {
  tile.setText("  Ann  ");
  run(tile.submitTask());
  EXPECT_FALSE(tile.editing());
  EXPECT_TRUE(saver.seen.empty());
}

TEST_F(EditTileTest, AcceptedSaveGetsTheTrimmedTextAndCloses) {
  tile.setText(" Annie ");
  run(tile.submitTask());
  ASSERT_EQ(saver.seen.size(), 1u);
  EXPECT_EQ(saver.seen[0], "Annie");
  EXPECT_FALSE(tile.editing());
  EXPECT_FALSE(tile.saving());
}

TEST_F(EditTileTest, RefusalKeepsTheEditorAndClearsOnTheFirstRealEdit) {
  saver.answer = QString("2 to 32 characters");
  QSignalSpy refocus(&tile, &EditTileModel::refocusRequested);
  tile.setText("A ");
  run(tile.submitTask());
  EXPECT_TRUE(tile.editing());
  EXPECT_FALSE(tile.saving());
  EXPECT_EQ(tile.error(), "2 to 32 characters");
  EXPECT_EQ(tile.text(), "A ");  // the entered text stays
  EXPECT_EQ(refocus.count(), 1);
  tile.setText("A ");  // the same text (a caret move) keeps the refusal
  EXPECT_FALSE(tile.error().isEmpty());
  tile.setText("Al");
  EXPECT_TRUE(tile.error().isEmpty());
}

TEST_F(EditTileTest, SecondSubmitWhileSavingIsIgnored) {
  tile.setText("Annie");
  bool first = false;
  auto running = lyrette::testing::markingEnd(tile.submitTask(), first);
  EXPECT_TRUE(tile.saving());
  run(tile.submitTask());  // ignored
  while (!first) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(saver.seen.size(), 1u);
}

TEST_F(EditTileTest, AThrowingSaverClearsSavingAndReachesTheCaller) {
  saver.throws = true;
  tile.setText("Annie");
  EXPECT_THROW(run(tile.submitTask()), std::runtime_error);
  EXPECT_FALSE(tile.saving());
  EXPECT_TRUE(tile.editing());
}

TEST_F(EditTileTest, ClosingClearsEverything) {
  saver.answer = QString("no");
  tile.setText("B");
  run(tile.submitTask());
  tile.close();
  EXPECT_FALSE(tile.editing());
  EXPECT_TRUE(tile.error().isEmpty());
  tile.open();
  EXPECT_EQ(tile.text(), "Ann");
}

TEST(ConfirmTileTest, RowAsksUnlessBusyAndConfirmingCloses) {
  ConfirmTileModel tile;
  QSignalSpy confirmed(&tile, &ConfirmTileModel::confirmed);
  tile.setBusy(true);
  tile.press();
  EXPECT_FALSE(tile.asking());
  tile.setBusy(false);
  tile.press();
  EXPECT_TRUE(tile.asking());
  tile.cancel();
  EXPECT_FALSE(tile.asking());
  EXPECT_EQ(confirmed.count(), 0);
  tile.press();
  tile.confirm();
  EXPECT_FALSE(tile.asking());
  EXPECT_EQ(confirmed.count(), 1);
}

// A row measured at a width, as its group lays it out.
std::unique_ptr<TileRowItem> rowOf(double width, const QString& title, const QString& value) {
  auto row = std::make_unique<TileRowItem>();
  // Built as QML builds it: properties first, then completed.
  auto* status = static_cast<QQmlParserStatus*>(row.get());
  status->classBegin();
  row->setTitle(title);
  row->setHasValue(!value.isNull());
  row->setValueText(value);
  row->setLeadingGlyph(QStringLiteral("music_note"));
  row->setTrailingGlyph(QStringLiteral("chevron_right"));
  status->componentComplete();
  row->setWidth(width);
  return row;
}

TEST(TileRowItemTest, AValueSitsAtTheTitlesEndOrMovesUnderItAndElidesToItsRoom) {
  const double plain = rowOf(400, QStringLiteral("Music service"), QString())->implicitHeight();
  struct Case {
    double width;
    QString value;
    bool stacked;
    bool elided;
  };
  const QString longValue = QStringLiteral("a value far too long for any row of this width at all");
  for (const Case& c :
       {Case{400, QStringLiteral("Spotify"), false, false},
        Case{200, QStringLiteral("Not selected"), true, false}, Case{300, longValue, true, true}}) {
    auto row = rowOf(c.width, QStringLiteral("Music service"), c.value);
    row->setHeight(row->implicitHeight());
    EXPECT_EQ(row->valueStacked(), c.stacked) << c.width << c.value.toStdString();
    const QString shown = row->shownValue();
    EXPECT_EQ(shown != c.value, c.elided) << shown.toStdString();
    if (c.elided) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    }
  }
  // A row without a value shows none; a long title wraps and the row grows.
  EXPECT_TRUE(rowOf(400, QStringLiteral("Music service"), QString())->shownValue().isEmpty());
  EXPECT_GT(rowOf(120, QStringLiteral("A title that takes several lines here"), QString())
                ->implicitHeight(),
            plain);
}

TEST(TileRowItemTest, ReturnEnterAndSpaceActivateOnlyAnActiveRow) {
  auto row = rowOf(400, QStringLiteral("Version"), QString());
  QSignalSpy activated(row.get(), &TileRowItem::activated);
  const auto press = [&](int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(row.get(), &event);
    return event.isAccepted();
  };
  // Inactive, the row hands the key on, as a mail row does.
  EXPECT_FALSE(press(Qt::Key_Return));
  EXPECT_EQ(activated.count(), 0);
  row->setActive(true);
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) EXPECT_TRUE(press(key));
  EXPECT_EQ(activated.count(), 3);
  EXPECT_FALSE(press(Qt::Key_A));
  EXPECT_EQ(activated.count(), 3);
}

TEST(TileRowItemTest, AGivenViewIsMadeAsAChildInTheLeadingPlaceAndGoesWhenTakenAway) {
  QQmlEngine engine;
  QQmlComponent view(&engine);
  view.setData(
      "import QtQuick\nItem { objectName: \"lead\"; implicitWidth: 40; "
      "implicitHeight: 40; width: implicitWidth; height: implicitHeight }",
      QUrl());
  ASSERT_TRUE(view.isReady()) << view.errorString().toStdString();
  auto row = rowOf(400, QStringLiteral("Your name"), QString());
  row->setLeading(&view);
  row->setHeight(row->implicitHeight());
  auto* lead = row->findChild<QQuickItem*>(QStringLiteral("lead"));
  ASSERT_TRUE(lead);
  EXPECT_EQ(lead->parentItem(), row.get());
  EXPECT_DOUBLE_EQ(lead->x(), 16);
  EXPECT_DOUBLE_EQ(lead->y(), (row->height() - 40) / 2);
  row->setLeading(nullptr);
  EXPECT_TRUE(row->childItems().isEmpty());

  // A hidden row going with its view inside: unparented by its base item, after its own
  // members are gone, the row shows again and so does the view, which reports it.
  QQuickItem holder;
  holder.setVisible(false);
  auto going = rowOf(400, QStringLiteral("Your name"), QString());
  going->setParentItem(&holder);
  going->setLeading(&view);
  QPointer<QQuickItem> inside = going->findChild<QQuickItem*>(QStringLiteral("lead"));
  ASSERT_TRUE(inside);
  going.reset();
  EXPECT_FALSE(inside);
}

}  // namespace
