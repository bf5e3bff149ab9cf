#pragma once

#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/quiet_retry.h"
#include "features/reads/controllers/read_marks_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lyrette {

class OrvantaAPI;

// Loads the read marks, widens them at once with what the feeds report as seen, and writes
// the reports to the server in one batch 300 ms after the latest, one write at a time,
// retrying quietly while the server or the network is briefly unavailable.
class ReadMarksStateController : public StateController<ReadMarksState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by ReadMarksScope")
  Q_PROPERTY(lyrette::ReadMarksState state READ state NOTIFY stateChanged)

 public:
  static constexpr std::chrono::milliseconds writeDelay{300};

  explicit ReadMarksStateController(std::shared_ptr<OrvantaAPI> api, Clock& clock = Clock::system(),
                                    QObject* parent = nullptr);
  ~ReadMarksStateController() override;

  // Completes when the read ends; never fails (failures go to the state, and before the first
  // success a quiet retry loads again).
  QCoro::Task<> load(bool fresh = false);
  void seeLibrary(const SeqRanges& ranges);
  // Reactions: the user's sent letters whose reaction was seen. A correspondent without an
  // entry always gets one, even with nothing seen.
  void seeConversation(const QString& correspondentId, const SeqRanges& ranges,
                       const QStringList& reactions = {});

  // Stops every timer; marks still pending are not written, and a write in flight changes
  // nothing any more.
  void dispose();

 private:
  ReadMarks _pending() const;
  void _schedule();
  void _enqueueWrite();
  QCoro::Task<> _runWrites();
  QCoro::Task<> _write();
  void _report(const std::exception_ptr& failure);
  // One request of a write: the library's ranges (no correspondent) or one conversation's.
  struct WriteRequest {
    std::optional<QString> correspondentId;
    SeqRanges ranges;
    QStringList reactions;
  };
  // Reports a failed request; a transient one is put back (true: a retry is wanted), any
  // other is dropped.
  bool _putBackIfTransient(const std::exception_ptr& failure, const WriteRequest& request);

  std::shared_ptr<OrvantaAPI> _api;
  Clock& _clock;
  std::optional<SeqRanges> _pendingLibrary;
  std::vector<std::pair<QString, SeqRanges>> _pendingConversations;  // first reported first
  std::vector<std::pair<QString, QStringList>> _pendingReactions;
  std::unique_ptr<TimerHandle> _writeTimer;
  // The chain: one write runs at a time; writes asked for meanwhile run after it.
  bool _writing = false;
  int _queuedWrites = 0;
  QuietRetry _writeRetry;
  QuietRetry _loadRetry;
};

}  // namespace lyrette
