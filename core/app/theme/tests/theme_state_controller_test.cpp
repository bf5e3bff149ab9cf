// The appearance settings through a real preference file: load mapping, writes, a restart, and
// a file that cannot be written.

#include "core/app/theme/theme_state_controller.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/controllers/app_controller_observer.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

class ThemeStateTest : public ::testing::Test {
 protected:
  void SetUp() override { StateControllerBase::setObserver(&observer); }
  void TearDown() override { StateControllerBase::setObserver(nullptr); }

  QString path() const { return dir.filePath("config/preferences.json"); }
  std::shared_ptr<PreferenceStore> open() { return run(PreferenceStore::open(path())); }

  QTemporaryDir dir;
  AppControllerObserver observer{[](const std::exception_ptr&) { return std::nullopt; }};
};

struct Stored {
  QString key;
  PreferenceStore::Value value;
};

struct LoadCase {
  const char* name;
  std::vector<Stored> stored;
  ThemeMode mode;
  AppDensity density;
  AppGlassMode glass;
};

TEST_F(ThemeStateTest, StartsDarkComfortableFlatAndLoadsStoredValuesOrDefaults) {
  const std::vector<LoadCase> cases = {
      {"nothing stored", {}, ThemeMode::dark, AppDensity::compact, AppGlassMode::flat},
      {"light",
       {{"theme_mode", qint64(1)}},
       ThemeMode::light,
       AppDensity::compact,
       AppGlassMode::flat},
      {"system",
       {{"theme_mode", qint64(0)}},
       ThemeMode::system,
       AppDensity::compact,
       AppGlassMode::flat},
      {"mode out of range",
       {{"theme_mode", qint64(3)}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::flat},
      {"mode negative",
       {{"theme_mode", qint64(-1)}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::flat},
      {"mode as text",
       {{"theme_mode", QString("1")}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::flat},
      {"mode as double",
       {{"theme_mode", 1.0}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::flat},
      {"comfortable",
       {{"app_density", QString("comfortable")}},
       ThemeMode::dark,
       AppDensity::comfortable,
       AppGlassMode::flat},
      {"density in the wrong case",
       {{"app_density", QString("Comfortable")}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::flat},
      {"automatic glass",
       {{"app_glass", QString("automatic")}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::automatic},
      {"unknown glass",
       {{"app_glass", QString("glass")}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::flat},
      {"glass as a flag",
       {{"app_glass", true}},
       ThemeMode::dark,
       AppDensity::compact,
       AppGlassMode::flat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path());
    auto store = open();
    for (const auto& s : c.stored) {
      std::visit([&](const auto& v) { run(store->commit(s.key, v)); }, s.value);
    }
    ThemeStateController controller(store);
    EXPECT_EQ(controller.state(), ThemeState{});
    EXPECT_EQ(controller.state().density, AppDensity::comfortable);
    run(controller.loadPreferences());
    const ThemeState& state = controller.state();
    EXPECT_EQ(state.themeMode, c.mode);
    EXPECT_EQ(state.density, c.density);
    EXPECT_EQ(state.glass, c.glass);
    EXPECT_EQ(state.stateType, StateType::idle);
    EXPECT_FALSE(state.error);
  }
}

TEST_F(ThemeStateTest, LoadDropsTheLegacyColourPreset) {
  auto store = open();
  run(store->setString("color_preset", "ocean"));
  ThemeStateController controller(store);
  run(controller.loadPreferences());
  EXPECT_FALSE(store->containsKey("color_preset"));
  EXPECT_FALSE(open()->containsKey("color_preset"));
}

TEST_F(ThemeStateTest, ChoicesSurviveARestart) {
  {
    auto store = open();
    ThemeStateController controller(store);
    run(controller.loadPreferences());
    run(controller.setThemeMode(ThemeMode::system));
    run(controller.setDensity(AppDensity::comfortable));
    run(controller.setGlass(AppGlassMode::liquid));
    EXPECT_EQ(controller.state().themeMode, ThemeMode::system);
    EXPECT_EQ(controller.state().stateType, StateType::idle);
  }
  auto reopened = open();
  // Stored as the mode's position and the values' names.
  EXPECT_EQ(reopened->getInt("theme_mode"), 0);
  EXPECT_EQ(reopened->getString("app_density"), "comfortable");
  EXPECT_EQ(reopened->getString("app_glass"), "liquid");
  ThemeStateController restarted(reopened);
  run(restarted.loadPreferences());
  EXPECT_EQ(restarted.state().themeMode, ThemeMode::system);
  EXPECT_EQ(restarted.state().density, AppDensity::comfortable);
  EXPECT_EQ(restarted.state().glass, AppGlassMode::liquid);
}

TEST_F(ThemeStateTest, QuickSettersApplyInCallOrder) {
  auto store = open();
  ThemeStateController controller(store);
  run(controller.loadPreferences());
  auto first = controller.setThemeMode(ThemeMode::light);
  auto second = controller.setThemeMode(ThemeMode::system);
  run(std::move(first));
  run(std::move(second));
  EXPECT_EQ(controller.state().themeMode, ThemeMode::system);
  EXPECT_EQ(open()->getInt("theme_mode"), 0);
}

TEST_F(ThemeStateTest, AWriteThatFailsKeepsTheSavedValueAndShowsTheFailure) {
  auto store = open();
  ThemeStateController controller(store);
  run(controller.loadPreferences());
  run(controller.setDensity(AppDensity::comfortable));

  // The config folder becomes a plain file: every later write fails.
  const QString folder = dir.filePath("config");
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  LogCapture log;
  run(controller.setDensity(AppDensity::compact));
  EXPECT_EQ(controller.state().density, AppDensity::comfortable);
  EXPECT_EQ(controller.state().stateType, StateType::failure);
  ASSERT_TRUE(controller.state().error);
  try {
    std::rethrow_exception(controller.state().error);
  } catch (const PreferenceWriteError& error) {
    EXPECT_EQ(error.key(), "app_density");
  }
  EXPECT_EQ(store->getString("app_density"), "comfortable");  // nothing unsaved lingers
  const QStringList reports =
      log.matching("error Controller | ThemeStateController.set density | ");
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports.first().endsWith("Could not save the preference \"app_density\""))
      << reports.first().toStdString();

  // Writable again: the next setter succeeds, clears the error, and the failed value never
  // reaches the file through it.
  ASSERT_TRUE(QFile::remove(folder));
  run(controller.setGlass(AppGlassMode::automatic));
  EXPECT_EQ(controller.state().stateType, StateType::idle);
  EXPECT_FALSE(controller.state().error);
  EXPECT_EQ(controller.state().glass, AppGlassMode::automatic);
  auto reopened = open();
  EXPECT_EQ(reopened->getString("app_density"), "comfortable");
  EXPECT_EQ(reopened->getString("app_glass"), "automatic");
}

TEST(ThemeStateCopy, CopyWithSetsOnlyTheGivenFieldsAndCanClearTheError) {
  const auto error = std::make_exception_ptr(std::runtime_error("x"));
  const ThemeState failed =
      ThemeState{}.copyWith({.stateType = StateType::failure, .error = error});
  EXPECT_EQ(failed.themeMode, ThemeMode::dark);
  EXPECT_EQ(failed.error, error);
  const ThemeState cleared =
      failed.copyWith({.glass = AppGlassMode::liquid, .error = std::exception_ptr()});
  EXPECT_FALSE(cleared.error);
  EXPECT_EQ(cleared.stateType, StateType::failure);
  EXPECT_EQ(cleared.glass, AppGlassMode::liquid);
  EXPECT_NE(cleared, failed);
}

}  // namespace
