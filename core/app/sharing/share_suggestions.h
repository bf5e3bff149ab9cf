#pragma once

#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace lyrette {

// Keeps the system's list of people suggested as share targets in step with the people the
// user exchanges letters with. This desktop has no such list: every platform call completes
// at once without effect, but the bookkeeping of offers in flight stays, so that a window
// closing after an offer waits for it (settled).
class ShareSuggestions {
 public:
  // One call into the platform's suggestion list: a method name and an optional argument.
  using PlatformCall = std::function<QCoro::Task<>(QString method, QVariant argument)>;

  // selfName gives the user's own display name, offered with the id "me". The platform call
  // defaults to this desktop's, which does nothing.
  explicit ShareSuggestions(std::function<QString()> selfName, PlatformCall call = {});

  // Withdraws every suggestion whose id is not in ids.
  QCoro::Task<> keepOnly(QSet<QString> ids);
  // Offers one person; the offer counts as in flight until it completes, either way.
  QCoro::Task<> offer(QString id, QString name, std::optional<QString> avatarUrl,
                      bool fromReceived);

  // Withdraws every suggestion of the application (one step of the local-traces wipe).
  static QCoro::Task<> forgetAll();
  // Waits for the offers in flight when called, for at most 4 s; on time-out logs one warning
  // and completes.
  static QCoro::Task<> settled(Clock& clock = Clock::system());
  static constexpr std::chrono::milliseconds settleLimit{4000};

 private:
  std::function<QString()> _selfName;
  PlatformCall _call;
};

}  // namespace lyrette
