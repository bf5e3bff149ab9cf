#pragma once

#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "features/composer/controllers/composer_ops.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/data/composer_intent.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroAsyncGenerator>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lyrette {

class ComposerApi;
class ComposerDrafts;
class SendCounts;

// The controller of one letter: opens it from its intent and a saved draft, keeps the draft
// while it changes, loads and ranks the people, and sends it.
class ComposerStateController : public StateController<ComposerState>, public ComposerOps {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by ComposerScope")
  Q_PROPERTY(lyrette::ComposerState state READ state NOTIFY stateChanged)

 public:
  static constexpr std::chrono::milliseconds draftDelay{400};

  ComposerStateController(std::shared_ptr<ComposerApi> api, std::shared_ptr<SendCounts> counts,
                          std::shared_ptr<ComposerDrafts> drafts, ComposerIntent intent,
                          Clock& clock = Clock::system(), QObject* parent = nullptr);
  ~ComposerStateController() override;

  const ComposerIntent& intent() const { return _intent; }
  const ComposerState& composerState() const override { return state(); }
  // A send is running, or this letter was sent.
  bool dispatched() const { return state().isSubmitting || state().sent; }

  // The first call opens the letter; every call then loads the people.
  QCoro::Task<> init();
  QCoro::Task<> loadReferences() override;

  Q_INVOKABLE void setNote(const QString& text) override;
  void setVibe(std::optional<Vibe> vibe) override;
  void setReplyTo(std::optional<QString> mediaName, std::optional<QString> shareId);
  Q_INVOKABLE void toggleSelf() override;
  Q_INVOKABLE void toggleRecipient(const QString& friendId) override;
  Q_INVOKABLE void toggleNewPerson();
  Q_INVOKABLE void resetLetter();
  // The server's answer, or none when nothing was sent.
  QCoro::Task<std::optional<SendResult>> submit();

  // The music item and the search.
  QCoro::Task<> setUrl(QString link) override;
  Q_INVOKABLE void setQuery(const QString& text) override;
  QCoro::Task<> search(QString text) override;
  Q_INVOKABLE void clearSearch() override;
  Q_INVOKABLE void dismissTrackError() override;
  QCoro::Task<> pickSearchResult(TrackSearchResult result) override;
  void pickFromLibrary(const LibraryShare& entry) override;
  // The search text to show when the catalog holds several such tracks.
  QCoro::Task<std::optional<QString>> pickRecentTrack(LastfmRecentTrack track) override;
  QCoro::Task<> retryMediaResolve();
  Q_INVOKABLE void clearTrack() override;
  Q_INVOKABLE void setLibraryOpen(bool open) override;

  // Saves an edit of the last moments at once, then stops the controller.
  void dispose();

 private:
  void _replace(ComposerState next);
  QCoro::Task<> _open();
  QCoro::Task<> _setUrl(QString link, bool quiet);
  void _takeMedia(const Media& media);
  // Follows the chosen item: its earlier sends, and a pending item until it is ready.
  void _followSlot(const Media& media);
  QCoro::Task<> _refreshSendHistory(QString mediaId);
  QCoro::Task<> _followMediaResolution(Media media);
  bool _holds(const QString& mediaId) const;
  std::optional<QString> _retryUrlOf(const Media& media) const;
  ComposerState _searchDropped(std::optional<QString> query = std::nullopt);
  ComposerDraft _draftPayload(const ComposerState& state) const;
  std::string _draftText(const ComposerState& state) const;
  void _onDraftChanged();
  void _flushDraft();
  void _onBook(const CorrespondentsResponse& response);
  // The suggestions shelf: read once the item slot is empty, then again with every reload of
  // the references, each read ending when the next one starts.
  bool _slotEmpty() const;
  void _onSlot();
  void _readShelf(std::function<bool()> current);
  QCoro::Task<> _followLastfm(std::function<bool()> current);
  void _prune(const CorrespondentsResponse& latest);
  // True when the stream ran to its end.
  template <typename T>
  QCoro::Task<bool> _follow(QCoro::AsyncGenerator<T> stream, std::function<bool()> current,
                            std::function<void(const T&)> onValue,
                            std::function<void()> onFailure = {});

  std::shared_ptr<ComposerApi> _api;
  std::shared_ptr<SendCounts> _counts;
  std::shared_ptr<ComposerDrafts> _drafts;
  const ComposerIntent _intent;
  Clock& _clock;

  std::unique_ptr<TimerHandle> _draftTimer;
  bool _draftWatching = true;
  bool _draftArmed = false;
  std::string _draftBaseline;
  std::string _draftSaved;
  bool _started = false;
  bool _opened = false;
  bool _shelfStarted = false;
  int _referencesGeneration = 0;
  int _searchGeneration = 0;
  int _mediaGeneration = 0;
  std::optional<std::pair<QString, QString>> _lastResolved;  // item id, link
};

}  // namespace lyrette
