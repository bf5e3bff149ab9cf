#include "core/app/lens/track_lens_controller.h"
#include "core/app/lens/track_lens_scope.h"
#include "core/data/sources/local/preference_store.h"
#include "core/scopes/dependencies_scope.h"
#include "tests/support/testing.h"

#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::run;

namespace {

class TrackLensTest : public ::testing::Test {
 protected:
  void SetUp() override { store = run(PreferenceStore::open(dir.filePath("preferences.json"))); }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> store;
};

}  // namespace

TEST_F(TrackLensTest, SetPlatformStoresOnlyChangesAndRemovesTheKeyForNone) {
  ASSERT_TRUE(run(store->setString("app.trackLensPlatform", "spotify")));
  TrackLensController lens(store);
  EXPECT_EQ(lens.platform(), QString("spotify"));
  QList<std::optional<QString>> heard;
  QObject::connect(&lens, &TrackLensController::platformChanged, [&] { heard << lens.platform(); });

  // The same value stores nothing: a key removed behind its back stays removed.
  ASSERT_TRUE(run(store->remove("app.trackLensPlatform")));
  run(lens.setPlatform(QString("spotify")));
  EXPECT_FALSE(store->containsKey("app.trackLensPlatform"));
  EXPECT_TRUE(heard.isEmpty());

  // Listeners hear the new value before the write is awaited.
  auto write = lens.setPlatform(QString("appleMusic"));
  EXPECT_EQ(heard, (QList<std::optional<QString>>{QString("appleMusic")}));
  run(std::move(write));
  EXPECT_EQ(store->getString("app.trackLensPlatform"), QString("appleMusic"));

  run(lens.setPlatform(std::nullopt));
  EXPECT_FALSE(store->containsKey("app.trackLensPlatform"));
  EXPECT_EQ(heard.size(), 2);
  EXPECT_EQ(TrackLensController(store).platform(), std::nullopt);
}

TEST_F(TrackLensTest, ViewsBelowTheScopeFollowTheOverride) {
  TrackLensController lens(store);
  QQuickItem root;
  auto* scope = new TrackLensScope(&root);
  scope->setController(&lens);
  auto* view = new QQuickItem(scope);

  EXPECT_EQ(TrackLensScope::overrideOf(view), std::nullopt);
  auto* attached = TrackLensScope::qmlAttachedProperties(view);
  ASSERT_NE(attached, nullptr);
  int changes = 0;
  QObject::connect(attached, &TrackLensScopeAttached::changed, [&] { ++changes; });

  run(lens.setPlatform(QString("deezer")));
  EXPECT_EQ(TrackLensScope::overrideOf(view), QString("deezer"));
  EXPECT_EQ(attached->platformOverride(), QString("deezer"));
  EXPECT_EQ(changes, 1);

  // Moved out from under the scope: the attached value follows, the lookup fails loudly.
  view->setParentItem(&root);
  EXPECT_EQ(attached->platformOverride(), QString());
  EXPECT_EQ(changes, 2);
  EXPECT_THROW(TrackLensScope::overrideOf(view), ScopeError);
}
