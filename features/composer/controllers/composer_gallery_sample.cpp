#include "features/composer/controllers/composer_gallery_sample.h"

#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/async/detach.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_api.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/send_counts.h"

#include <nlohmann/json.hpp>

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <stdexcept>

namespace lyrette {

namespace {

Media sampleTrack(const QString& id, const QString& name, const QString& artist) {
  Track track;
  track.id = id;
  track.status = MediaStatus::ready;
  track.name = name;
  track.artistName = artist;
  return Media(track);
}

Correspondent friendNamed(const QString& id, const QString& name) {
  Correspondent person;
  person.id = id;
  person.username = id;
  person.name = name;
  return person;
}

QList<LibraryShare> libraryLetters() {
  LibraryShare first;
  first.id = QString::fromLatin1("l1");
  first.media = sampleTrack(QString::fromLatin1("t2"), QString::fromLatin1("Holocene"),
                            QString::fromLatin1("Bon Iver"));
  LibraryShare second;
  second.id = QString::fromLatin1("l2");
  second.media = sampleTrack(QString::fromLatin1("t3"), QString::fromLatin1("Retrograde"),
                             QString::fromLatin1("James Blake"));
  return {first, second};
}

// The gallery's server: three friends, two library letters, one link that resolves, one that
// never answers and one that is refused; sends never finish.
class SampleApi final : public ComposerApi {
 public:
  explicit SampleApi(QFuture<void> never) : _never(std::move(never)) {}
  QCoro::AsyncGenerator<CorrespondentsResponse> watchCorrespondents() override {
    CorrespondentsResponse book;
    book.self = friendNamed(QString::fromLatin1("me"), QString());
    book.self.isSelf = true;
    book.friends = {friendNamed(QString::fromLatin1("maya"), QString::fromLatin1("Maya Lindqvist")),
                    friendNamed(QString::fromLatin1("sam"), QString::fromLatin1("Sam")),
                    friendNamed(QString::fromLatin1("jonas"), QString::fromLatin1("Jonas Berg"))};
    co_yield book;
  }
  QCoro::Task<SendResult> sendShares(ComposerSubmission) override {
    co_await qCoro(_never).waitForFinished();
    co_return SendResult{};
  }
  QCoro::Task<Media> resolveMediaUrl(QString url) override {
    if (url.contains(QLatin1String("pending"))) co_await qCoro(_never).waitForFinished();
    if (url.contains(QLatin1String("refused"))) throw std::runtime_error("not a music link");
    co_return sampleTrack(QString::fromLatin1("t1"), QString::fromLatin1("Night Drive"),
                          QString::fromLatin1("Chromatics"));
  }
  QCoro::Task<QList<TrackSearchResult>> searchTracks(QString) override { co_return {}; }
  QCoro::AsyncGenerator<QList<LibraryShare>> watchLibrary() override { co_yield libraryLetters(); }

 private:
  QFuture<void> _never;
};

// Drafts of the gallery are never kept.
class NoDrafts final : public DraftStore {
 public:
  QCoro::Task<std::optional<nlohmann::ordered_json>> load(QString) override {
    co_return std::nullopt;
  }
  QCoro::Task<> save(QString, nlohmann::ordered_json) override { co_return; }
  QCoro::Task<> clear(QString) override { co_return; }
  QCoro::Task<> clearAll() override { co_return; }
};

}  // namespace

ComposerGallerySample::ComposerGallerySample(QQuickItem* parent) : ComposerScope(parent) {}

ComposerGallerySample::~ComposerGallerySample() = default;

void ComposerGallerySample::componentComplete() {
  // Not the scope's own build: this composer takes nothing from the app's dependencies.
  QQuickItem::componentComplete();
  detach(_start(), QString::fromLatin1("ComposerGallerySample"));
}

QCoro::Task<> ComposerGallerySample::_start() {
  QPointer<ComposerGallerySample> self(this);
  auto preferences = co_await PreferenceStore::open(_dir.filePath(QString::fromLatin1("p.json")));
  if (!self) co_return;
  _preferences = preferences;
  ComposerIntent intent;
  if (_sample == QLatin1String("locked")) {
    intent.media = sampleTrack(QString::fromLatin1("t1"), QString::fromLatin1("Night Drive"),
                               QString::fromLatin1("Chromatics"));
    intent.mediaLocked = true;
    intent.recipientId = QString::fromLatin1("maya");
    intent.recipientsLocked = true;
  }
  adopt(std::make_unique<ComposerStateController>(
      std::make_shared<SampleApi>(_never.future()), std::make_shared<SendCounts>(preferences),
      std::make_shared<ComposerDrafts>(std::make_shared<NoDrafts>()), intent));
  ComposerStateController* composer = controller();
  co_await composer->init();
  if (!self) co_return;
  if (_sample == QLatin1String("resolving")) {
    detach(composer->setUrl(QString::fromLatin1("https://open.spotify.com/track/pending")));
  } else if (_sample == QLatin1String("refused")) {
    detachQuietly(composer->setUrl(QString::fromLatin1("https://example.com/refused")),
                  QString::fromLatin1("ComposerGallerySample"));
  } else if (_sample == QLatin1String("card") || _sample == QLatin1String("sending")) {
    co_await composer->setUrl(QString::fromLatin1("https://open.spotify.com/track/night-drive"));
    if (!self) co_return;
    composer->setVibe(Vibe::tenderness);
    composer->toggleRecipient(QString::fromLatin1("maya"));
    if (_sample == QLatin1String("sending")) {
      composer->setNote(QString::fromLatin1("For the long drive home"));
      detach(composer->submit());
    }
  }
}

}  // namespace lyrette
