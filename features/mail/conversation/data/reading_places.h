#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lyrette {

class PreferenceStore;

// Where the user left a conversation: the letter in the middle of the view and the offset the
// feed reported with it.
struct ReadingPlace {
  qint64 seq = 0;
  double offset = 0;

  bool operator==(const ReadingPlace&) const = default;
};

// One reading place per correspondent, oldest first, in the preference "mail.readingPlaces";
// at most 50 are kept. Holds nothing itself: every operation reads the stored text anew, and
// a damaged text reads as no places.
class ReadingPlaces {
 public:
  static constexpr auto preferenceKey = "mail.readingPlaces";
  static constexpr std::size_t capacity = 50;
  using Places = std::vector<std::pair<QString, ReadingPlace>>;

  explicit ReadingPlaces(std::shared_ptr<PreferenceStore> preferences);

  std::optional<ReadingPlace> placeOf(const QString& correspondentId) const;
  // Stores the place as the newest entry (moving a known correspondent to the end); the
  // store holds it at once, the task tells whether the file was written.
  QCoro::Task<bool> remember(QString correspondentId, ReadingPlace place);
  // Writes only when an entry was removed.
  QCoro::Task<bool> forget(QString correspondentId);

  // Every valid entry, oldest first.
  Places places() const;

 private:
  QCoro::Task<bool> _write(const Places& places);

  std::shared_ptr<PreferenceStore> _preferences;
};

}  // namespace lyrette
