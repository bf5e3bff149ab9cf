#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>

#include "core/mock/mock_choices.h"

namespace lyrette {

class PreferenceStore;

// Holds the simulated link and decides, request by request, whether the mock backend lets a
// request through or drops it. Listeners hear of every change of the link.
class MockLinkController : public QObject {
  Q_OBJECT

 public:
  // The link stored in the preferences; both counters 0.
  explicit MockLinkController(std::shared_ptr<PreferenceStore> preferences,
                              QObject* parent = nullptr);

  MockLink value() const { return _value; }
  qint64 requestCount() const { return _requests; }
  qint64 dropCount() const { return _drops; }

  // Asked once for every request the backend is given, before route matching. A flaky link
  // drops every third request, a cut and a 503 in turn, starting with a cut.
  std::optional<MockDrop> admit();
  // Restarts the count, sets and logs the link, then stores it; a store failure propagates
  // after the new link is already in force.
  QCoro::Task<> select(MockLink link);
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<PreferenceStore> _preferences;
  MockLink _value;
  qint64 _requests = 0;
  qint64 _drops = 0;
};

}  // namespace lyrette
