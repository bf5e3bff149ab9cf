#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace lyrette {

class PreferenceStore;

// How many letters this device sent to each friend, kept under "composer.sendCounts" as a JSON
// object of integers. The composer ranks people by it.
class SendCounts {
 public:
  static constexpr auto preferenceKey = "composer.sendCounts";

  // Reads the stored counts now.
  explicit SendCounts(std::shared_ptr<PreferenceStore> preferences);

  // 0 for a friend never written to.
  int of(const QString& friendId) const;
  // Re-reads the store first, so counts another composer added meanwhile are kept.
  QCoro::Task<> add(QStringList friendIds);

 private:
  using Entries = QList<std::pair<QString, qint64>>;  // in stored order
  static Entries read(const PreferenceStore& preferences);

  std::shared_ptr<PreferenceStore> _preferences;
  Entries _counts;
};

}  // namespace lyrette
