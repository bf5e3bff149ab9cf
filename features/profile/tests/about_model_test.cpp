#include "features/profile/screen/about_model.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/toasts/toaster.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

const AppLocalizations& aboutTexts() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

TEST(AboutModelTest, UpdatesRowForEachUpdaterState) {
  struct Case {
    const char* name;
    UpdatesState state;
    AboutModel::UpdatesRow row;
  };
  const QString current = "1.4.0";
  const Case cases[] = {
      {"idle", {.version = current}, {"Check for updates", current, false, false}},
      {"checking",
       {.version = current, .stateType = StateType::loading},
       {"Checking for updates", current, true, false}},
      {"up to date",
       {.version = current, .stateType = StateType::success},
       {"You're up to date", current, false, false}},
      {"failed",
       {.version = current, .stateType = StateType::failure},
       {"Couldn't update", current, false, false}},
      {"downloading",
       {.version = current,
        .stateType = StateType::loading,
        .offer = UpdateOffer{"1.5.0"},
        .progress = 42},
       {"Downloading update", "42%", true, false}},
      {"ready",
       {.version = current,
        .stateType = StateType::success,
        .offer = UpdateOffer{"1.5.0"},
        .ready = true},
       {"Restart to update", "1.5.0", false, true}},
      // A ready flag without an offer is not a restart.
      {"ready without offer",
       {.version = current, .stateType = StateType::success, .ready = true},
       {"You're up to date", current, false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AboutModel::updatesRowOf(c.state, aboutTexts()), c.row) << c.name;
}

TEST(AboutModelTest, BuildLine) {
  const QString commit = "0123456789abcdef0123456789abcdef01234567";
  // No build information: no line.
  EXPECT_EQ(AboutModel::buildLineOf(AppBuild{}, aboutTexts(), false), std::nullopt);
  // A time that cannot be read: the short commit alone.
  EXPECT_EQ(AboutModel::buildLineOf(AppBuild{commit, "not a time"}, aboutTexts(), false),
            QString("0123456"));
  const AppBuild built{commit, "2026-03-01T10:05:00Z"};
  const QDateTime local = *built.builtAtLocal();
  const QString twelve = *AboutModel::buildLineOf(built, aboutTexts(), false);
  const QString twentyFour = *AboutModel::buildLineOf(built, aboutTexts(), true);
  EXPECT_TRUE(twelve.startsWith("0123456, Mar ")) << twelve.toStdString();
  EXPECT_EQ(twelve.split(", ").size(), 3);
  EXPECT_TRUE(twelve.endsWith("M")) << twelve.toStdString();  // AM or PM
  EXPECT_TRUE(twentyFour.endsWith(local.toString("HH:mm"))) << twentyFour.toStdString();
}

// The model keeps the line it made until something changes: a new build or language gives a new
// line at the next reading.
TEST(AboutModelTest, BuildLineFollowsTheBuildAndTheLanguage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  LocaleController locale(lyrette::testing::run(PreferenceStore::open(dir.filePath("p.json"))));
  locale.setPlatformLocales([] { return QList<QLocale>{QLocale(QLocale::English)}; });
  LocaleScope scope;
  scope.setController(&locale);
  auto* about = new AboutModel(&scope);
  const AppBuild first{"0123456789abcdef0123456789abcdef01234567", "2026-03-01T10:05:00Z"};
  const AppBuild second{"fedcba9876543210fedcba9876543210fedcba98", "2026-03-01T10:05:00Z"};
  const auto expected = [&](const AppBuild& build) {
    return *AboutModel::buildLineOf(build, LocaleScope::catalogOf(about), false);
  };

  about->setBuild(first);
  const QString english = about->buildLine();
  EXPECT_EQ(english, expected(first));
  EXPECT_EQ(about->buildLine(), english);
  about->setBuild(second);
  EXPECT_TRUE(about->buildLine().startsWith("fedcba9, ")) << about->buildLine().toStdString();
  about->setBuild(first);
  lyrette::testing::run(locale.setLocale(AppLocale::de));
  EXPECT_EQ(about->buildLine(), expected(first));
  EXPECT_NE(about->buildLine(), english);
}

TEST(AboutModelTest, CopyPutsTheWholeCommitOnTheClipboardAndSaysSo) {
  ToasterScope toasts;
  QStringList shown;
  QObject::connect(
      toasts.toaster(), &QAbstractItemModel::rowsInserted, &toasts,
      [&](const QModelIndex&, int first, int) { shown << toasts.toaster()->textAt(first); });
  auto* about = new AboutModel(&toasts);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));

  // Without build information the tile has no copy action: nothing is copied or said.
  about->setBuild(AppBuild{});
  about->copyBuild();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_TRUE(shown.isEmpty());

  const QString commit = "0123456789abcdef0123456789abcdef01234567";
  about->setBuild(AppBuild{commit, "2026-03-01T10:05:00Z"});
  about->copyBuild();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), commit);  // the whole identifier, not 7
  EXPECT_EQ(shown, QStringList{LocaleScope::catalogOf(&toasts).profileVersionCopied()});
}

}  // namespace
