#include "features/profile/screen/settings_choices.h"

#include "core/data/models/profile_records.h"
#include "core/l10n/app_localizations.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/tests/loopback_api_fixture.h"

#include <QSignalSpy>

using namespace lyrette;

namespace {

const AppLocalizations& catalogOf(const char* name) {
  return AppLocalizations::lookup(QLocale(QString::fromLatin1(name)));
}

QStringList labelsOf(const QList<ChoiceRow>& rows) {
  QStringList labels;
  for (const ChoiceRow& row : rows) labels << row.label;
  return labels;
}

TEST(SettingsChoicesTest, AppearanceTables) {
  const auto& en = catalogOf("en");
  const auto modes = SettingsChoices::themeModes(en);
  EXPECT_EQ(labelsOf(modes), (QStringList{"Light", "System", "Dark"}));
  EXPECT_EQ(modes[0].value, int(ThemeMode::light));
  EXPECT_EQ(modes[1].description, "Follow device settings");
  EXPECT_EQ(modes[2].glyph, "dark_mode");
  EXPECT_EQ(labelsOf(SettingsChoices::glassModes(en)),
            (QStringList{"Flat", "Liquid glass", "Automatic"}));
  const auto densities = SettingsChoices::densities(en);
  EXPECT_EQ(labelsOf(densities), (QStringList{"Comfortable", "Compact"}));
  EXPECT_EQ(densities[1].value, int(AppDensity::compact));
}

TEST(SettingsChoicesTest, LanguagesByTheirOwnNamesAndTheSystemRowNamesItsResolution) {
  struct Case {
    const char* ui;
    QList<QLocale> platform;
    QString systemDescription;
  };
  const QList<Case> cases{
      {"en", {QLocale("pt_PT")}, "Currently Português (Portugal)"},
      {"en", {QLocale("pt_AO")}, "Currently Português (Brasil)"},
      {"en", {AppLocales::platformLocale("sr_RS.UTF-8@latin")}, "Currently Srpski (latinica)"},
      {"de", {QLocale("fr_FR")}, "Derzeit Français"},
  };
  for (const Case& c : cases) {
    const auto rows = SettingsChoices::languages(catalogOf(c.ui), c.platform);
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[0].description, c.systemDescription) << c.ui;
    // The language names never change with the UI language.
    EXPECT_EQ(rows[4].label, "Deutsch");
    EXPECT_EQ(rows[4].value, int(AppLocale::de));
    EXPECT_TRUE(rows[4].description.isEmpty());
  }
  EXPECT_EQ(SettingsChoices::languages(catalogOf("en"), {})[0].label, "System");
}

TEST(SettingsChoicesTest, ArchiveChoices) {
  const auto rows = SettingsChoices::archiveChoices(catalogOf("en"));
  EXPECT_EQ(labelsOf(rows),
            (QStringList{"Manually", "After a day", "After a week", "After a month"}));
  EXPECT_EQ(rows[0].description, "Tracks stay in the Library until you archive them");
  EXPECT_TRUE(rows[1].description.isEmpty());
}

class LibraryArchiveModelTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  void SetUp() override {
    const QDateTime created = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
    UserProfile ann{
        .id = "u1", .username = "ann", .name = "Ann", .createdAt = created, .updatedAt = created};
    ann.libraryAutoArchiveAfterHours = 48;
    controller.setProfile(ann);
    model.setController(&controller, &catalogOf("en"));
  }
  QByteArray profileWith(std::optional<int> hours) {
    UserProfile ann = *controller.profile();
    ann.libraryAutoArchiveAfterHours = hours;
    return QByteArray::fromStdString(ann.toJson().dump());
  }
  ProfileStateController controller{api};
  LibraryArchiveModel model;
};

TEST_F(LibraryArchiveModelTest, UnmatchedHoursTickNothingAndAChoiceIsWritten) {
  EXPECT_EQ(model.chosen(), -1);
  answers["PATCH /api/users/v1"] = {200, profileWith(std::nullopt)};
  drive(model.selectTask(LibraryAutoArchive::manual));
  const auto bodies = bodiesOf("PATCH");
  ASSERT_EQ(bodies.size(), 1);
  // Manual clears the stored hours explicitly.
  EXPECT_TRUE(bodies[0].contains("\"libraryAutoArchiveAfterHours\":null")) << bodies[0].data();
  EXPECT_EQ(model.chosen(), int(LibraryAutoArchive::manual));
  EXPECT_FALSE(model.saving());
}

TEST_F(LibraryArchiveModelTest, TheTickMovesAtOnceTapsWaitAndAFailureFallsBack) {
  held.insert("PATCH /api/users/v1");
  bool finished = false;
  auto first = lyrette::testing::markingEnd(model.selectTask(LibraryAutoArchive::week), finished);
  EXPECT_EQ(model.chosen(), int(LibraryAutoArchive::week));
  EXPECT_TRUE(model.saving());
  run(model.selectTask(LibraryAutoArchive::day));  // ignored while saving
  QSignalSpy failed(&model, &LibraryArchiveModel::failed);
  heldExchange("PATCH /api/users/v1")->respond(500, problem(500, "INTERNAL"), json());
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return finished; }));
  EXPECT_EQ(bodiesOf("PATCH").size(), 1);
  EXPECT_EQ(model.chosen(), -1);  // back to the profile's value
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed[0][0].toString(), "Couldn't update the archive setting");
}

}  // namespace
