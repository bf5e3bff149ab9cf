#pragma once

#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/departure_clock.h"
#include "core/utils/pending_edits.h"
#include "features/mail/data/correspondent_list_model.h"
#include "features/mail/data/mail_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lyrette {

class OrvantaAPI;

// Owns the mail list: reads it from the correspondents watch stream, keeps it fresh on visits,
// pins optimistically and lets a blocked friend's row leave after a short departure.
class MailStateController : public StateController<MailState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by MailScope")
  Q_PROPERTY(lyrette::MailState state READ state NOTIFY stateChanged)
  // The rows of the list for QML, known by identifier.
  Q_PROPERTY(lyrette::CorrespondentListModel* pinnedFriends READ pinnedFriends CONSTANT)
  Q_PROPERTY(lyrette::CorrespondentListModel* livingFriends READ livingFriends CONSTANT)
  Q_PROPERTY(lyrette::CorrespondentListModel* visibleFriends READ visibleFriends CONSTANT)

 public:
  explicit MailStateController(std::shared_ptr<OrvantaAPI> api, Clock& clock = Clock::system(),
                               QObject* parent = nullptr);
  ~MailStateController() override;

  // Each completes when its handler is done and never fails, except refresh, which raises
  // the read's failure to its caller after the handler has ended.
  QCoro::Task<> loadMail();
  QCoro::Task<> resync();
  QCoro::Task<> beginVisit();
  QCoro::Task<> refresh();

  // For views that start a read without waiting for it: a failed refresh is already in the
  // state and with the observer, so it ends as a warning, never as a crash report.
  Q_INVOKABLE void startResync();
  Q_INVOKABLE void startBeginVisit();
  Q_INVOKABLE void startRefresh();

  Q_INVOKABLE void search(const QString& query);
  Q_INVOKABLE void clearSearch();
  // True when the server accepted.
  QCoro::Task<bool> togglePin(QString correspondentId);
  QCoro::Task<bool> blockCorrespondent(QString correspondentId);

  // Cancels the departures first, so no row leaves after disposal.
  void dispose();

  // Filled when first read and followed from then on: until someone reads them, a search
  // keystroke does not sort and compare every friend three times more.
  CorrespondentListModel* pinnedFriends() { return read(_pinnedModel); }
  CorrespondentListModel* livingFriends() { return read(_livingModel); }
  CorrespondentListModel* visibleFriends() { return read(_visibleModel); }

 private:
  // Reads the list to the stream's end, laying every list under the pin edits in flight.
  QCoro::Task<> _syncMail(bool fresh);
  void _takeList(const CorrespondentsResponse& response);
  void _showPin(const QString& id, bool pinned);
  void _beginDeparture(const QString& id);
  void _setError(std::exception_ptr error);
  void _updateModels();
  CorrespondentListModel* read(CorrespondentListModel& model);

  std::shared_ptr<OrvantaAPI> _api;
  DepartureClock _departures;
  PendingEdits<Correspondent> _pins;
  CorrespondentListModel _pinnedModel;
  CorrespondentListModel _livingModel;
  CorrespondentListModel _visibleModel;
  bool _modelsRead = false;
};

}  // namespace lyrette
