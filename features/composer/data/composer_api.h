#pragma once

#include "core/data/models/composer_records.h"
#include "core/data/models/correspondent.h"
#include "core/data/models/lastfm_connection.h"
#include "core/data/models/lastfm_recent_track.h"
#include "core/data/models/library_share.h"
#include "core/data/models/media.h"
#include "core/data/models/track_search_result.h"

#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace lyrette {

class OrvantaAPI;

// The server calls a composer makes; the REST client in the app, small fakes in tests.
class ComposerApi {
 public:
  virtual ~ComposerApi() = default;
  virtual QCoro::AsyncGenerator<CorrespondentsResponse> watchCorrespondents() = 0;
  virtual QCoro::Task<SendResult> sendShares(ComposerSubmission submission) = 0;
  virtual QCoro::Task<Media> resolveMediaUrl(QString url) = 0;
  virtual QCoro::Task<QList<TrackSearchResult>> searchTracks(QString query) = 0;

  // The suggestions shelf's sources: the library (not archived, no filters) and Last.fm. A
  // server without them yields nothing.
  virtual QCoro::AsyncGenerator<QList<LibraryShare>> watchLibrary();
  virtual QCoro::AsyncGenerator<LastfmConnection> watchLastfmConnection();
  virtual QCoro::AsyncGenerator<QList<LastfmRecentTrack>> watchLastfmRecentTracks();
  // The chosen item's earlier sends, and a pending item followed until it is ready (by default
  // nothing is known and the item stays as it is).
  virtual QCoro::AsyncGenerator<QList<PreviousSend>> watchMediaSends(QString mediaId);
  virtual QCoro::Task<Media> awaitMediaReady(Media media, std::function<bool()> abandoned);

  // The REST client's calls, unchanged.
  static std::shared_ptr<ComposerApi> over(std::shared_ptr<OrvantaAPI> api);
};

}  // namespace lyrette
