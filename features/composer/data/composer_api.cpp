#include "features/composer/data/composer_api.h"

#include "core/data/sources/remote/orvanta_api.h"

namespace lyrette {

namespace {

class OrvantaComposerApi final : public ComposerApi {
 public:
  explicit OrvantaComposerApi(std::shared_ptr<OrvantaAPI> api) : _api(std::move(api)) {}

  QCoro::AsyncGenerator<CorrespondentsResponse> watchCorrespondents() override {
    return _api->watchCorrespondents();
  }
  QCoro::Task<SendResult> sendShares(ComposerSubmission submission) override {
    return _api->sendShares(std::move(submission));
  }
  QCoro::Task<Media> resolveMediaUrl(QString url) override {
    return _api->resolveMediaUrl(std::move(url));
  }
  QCoro::Task<QList<TrackSearchResult>> searchTracks(QString query) override {
    return _api->searchTracks(std::move(query));
  }
  QCoro::AsyncGenerator<QList<LibraryShare>> watchLibrary() override {
    return _api->watchLibrary();
  }
  QCoro::AsyncGenerator<LastfmConnection> watchLastfmConnection() override {
    return _api->watchLastfmConnection();
  }
  QCoro::AsyncGenerator<QList<LastfmRecentTrack>> watchLastfmRecentTracks() override {
    return _api->watchLastfmRecentTracks();
  }
  QCoro::AsyncGenerator<QList<PreviousSend>> watchMediaSends(QString mediaId) override {
    return _api->watchMediaSends(std::move(mediaId));
  }
  QCoro::Task<Media> awaitMediaReady(Media media, std::function<bool()> abandoned) override {
    return _api->awaitMediaReady(std::move(media), std::move(abandoned));
  }

 private:
  std::shared_ptr<OrvantaAPI> _api;
};

}  // namespace

QCoro::AsyncGenerator<QList<LibraryShare>> ComposerApi::watchLibrary() {
  co_return;
}

QCoro::AsyncGenerator<LastfmConnection> ComposerApi::watchLastfmConnection() {
  co_return;
}

QCoro::AsyncGenerator<QList<LastfmRecentTrack>> ComposerApi::watchLastfmRecentTracks() {
  co_return;
}

QCoro::AsyncGenerator<QList<PreviousSend>> ComposerApi::watchMediaSends(QString) {
  co_return;
}

QCoro::Task<Media> ComposerApi::awaitMediaReady(Media media, std::function<bool()>) {
  co_return media;
}

std::shared_ptr<ComposerApi> ComposerApi::over(std::shared_ptr<OrvantaAPI> api) {
  return std::make_shared<OrvantaComposerApi>(std::move(api));
}

}  // namespace lyrette
