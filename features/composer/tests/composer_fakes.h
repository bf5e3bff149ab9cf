#pragma once

#include "core/data/models/correspondent.h"
#include "core/data/models/media.h"
#include "core/data/sources/local/draft_store.h"
#include "core/l10n/app_localizations.h"
#include "features/composer/controllers/send_flow.h"
#include "features/composer/data/composer_api.h"

#include <QCoroAsyncGenerator>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lyrette::testing {

inline Correspondent person(const QString& id, const QString& name = {}, bool self = false) {
  Correspondent c;
  c.id = id;
  c.username = id;
  c.name = name;
  c.isSelf = self;
  return c;
}

inline CorrespondentsResponse book(const QStringList& friendIds) {
  CorrespondentsResponse response;
  response.self = person("me", {}, true);
  for (const auto& id : friendIds) response.friends.append(person(id, id.toUpper()));
  return response;
}

inline Media track(const QString& id, MediaStatus status = MediaStatus::ready,
                   const QString& name = "Song", const QString& artist = "Band") {
  Track t;
  t.id = id;
  t.status = status;
  t.name = name;
  t.artistName = artist;
  return Media(t);
}

// A stream the test feeds value by value; none ends the stream being read (the next read
// starts a new one). Its readers end when it goes, so that none is left waiting at exit.
template <typename T>
class Feed {
 public:
  Feed() = default;
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;
  ~Feed() {
    *_gone = true;
    _wakeAll();
  }
  void push(std::optional<T> value) {
    _pending.append(std::move(value));
    _wakeAll();
  }
  QCoro::AsyncGenerator<T> stream() {
    ++reads;
    const std::shared_ptr<bool> gone = _gone;
    while (true) {
      while (!_pending.isEmpty()) {
        std::optional<T> next = _pending.takeFirst();
        if (!next) co_return;
        ++yielded;
        co_yield *next;
      }
      auto wake = std::make_shared<QPromise<void>>();
      wake->start();
      _wakes.push_back(wake);
      co_await qCoro(wake->future()).waitForFinished();
      if (*gone) co_return;
    }
  }
  int reads = 0;
  int yielded = 0;

 private:
  // Every reader waiting, also one the controller has left for a newer read.
  void _wakeAll() {
    for (const auto& wake : std::exchange(_wakes, {})) wake->finish();
  }

  QList<std::optional<T>> _pending;
  std::vector<std::shared_ptr<QPromise<void>>> _wakes;
  std::shared_ptr<bool> _gone = std::make_shared<bool>(false);
};

// A server that answers from lists the test sets up; a send waits while the gate is held.
class FakeComposerApi final : public ComposerApi {
 public:
  QCoro::AsyncGenerator<CorrespondentsResponse> watchCorrespondents() override {
    ++watches;
    const auto lists = books;
    const bool fail = failBooks;
    for (auto list : lists) co_yield list;
    if (fail) throw std::runtime_error("offline");
  }

  QCoro::Task<SendResult> sendShares(ComposerSubmission submission) override {
    submissions.append(submission);
    if (gate) co_await *gate;
    if (sendFailure) std::rethrow_exception(sendFailure);
    if (failSend) throw std::runtime_error("offline");
    co_return result;
  }

  QCoro::Task<Media> resolveMediaUrl(QString url) override {
    resolved.append(url);
    if (const auto held = heldLinks.find(url); held != heldLinks.end()) {
      co_await held->second->future();
    }
    const auto found = media.find(url);
    if (found == media.end()) throw std::runtime_error("not a music link");
    co_return found->second;
  }

  QCoro::Task<QList<TrackSearchResult>> searchTracks(QString query) override {
    searches.append(query);
    if (failSearch) throw std::runtime_error("offline");
    co_return catalog.value(query);
  }

  QCoro::AsyncGenerator<QList<PreviousSend>> watchMediaSends(QString mediaId) override {
    sendWatches.append(mediaId);
    return sends[mediaId].stream();
  }
  QCoro::Task<Media> awaitMediaReady(Media pending, std::function<bool()> abandoned) override {
    if (readyGate) co_await qCoro(*readyGate).waitForFinished();
    if (abandoned() || !readyAs) co_return pending;
    co_return *readyAs;
  }
  QCoro::AsyncGenerator<QList<LibraryShare>> watchLibrary() override { return library.stream(); }
  QCoro::AsyncGenerator<LastfmConnection> watchLastfmConnection() override {
    return lastfm.stream();
  }
  QCoro::AsyncGenerator<QList<LastfmRecentTrack>> watchLastfmRecentTracks() override {
    return recent.stream();
  }

  // Holds every later send until release().
  void hold() {
    promise = std::make_shared<QPromise<void>>();
    promise->start();
    gate = promise->future();
  }
  void release() {
    promise->finish();
    gate.reset();
  }
  // Holds the answer for one link until releaseLink().
  void holdLink(const QString& url) {
    auto held = std::make_shared<QPromise<void>>();
    held->start();
    heldLinks[url] = held;
  }
  void releaseLink(const QString& url) {
    auto held = heldLinks[url];
    heldLinks.erase(url);
    held->finish();
  }

  QList<CorrespondentsResponse> books;
  bool failBooks = false;
  int watches = 0;
  QList<ComposerSubmission> submissions;
  SendResult result{.shareIds = {"s1"}};
  bool failSend = false;
  // Thrown by every send while set.
  std::exception_ptr sendFailure;
  std::map<QString, Media> media;
  QStringList resolved;
  QStringList searches;
  QMap<QString, QList<TrackSearchResult>> catalog;
  bool failSearch = false;
  std::map<QString, std::shared_ptr<QPromise<void>>> heldLinks;
  std::map<QString, Feed<QList<PreviousSend>>> sends;  // by item
  QStringList sendWatches;
  std::optional<Media> readyAs;            // what a pending item becomes
  std::optional<QFuture<void>> readyGate;  // held until the test lets the poll answer
  Feed<QList<LibraryShare>> library;
  Feed<LastfmConnection> lastfm;
  Feed<QList<LastfmRecentTrack>> recent;

 private:
  std::shared_ptr<QPromise<void>> promise;
  std::optional<QFuture<void>> gate;
};

// Drafts in memory, with every write counted.
class MemoryDraftStore final : public DraftStore {
 public:
  QCoro::Task<std::optional<nlohmann::ordered_json>> load(QString key) override {
    const auto found = rows.find(key);
    if (found == rows.end()) co_return std::nullopt;
    co_return found->second;
  }
  QCoro::Task<> save(QString key, nlohmann::ordered_json draft) override {
    ++saves;
    rows[key] = std::move(draft);
    co_return;
  }
  QCoro::Task<> clear(QString key) override {
    ++clears;
    rows.erase(key);
    co_return;
  }
  QCoro::Task<> clearAll() override {
    rows.clear();
    co_return;
  }

  std::map<QString, nlohmann::ordered_json> rows;
  int saves = 0;
  int clears = 0;
};

// The views around a composer, recorded.
class RecordingPort final : public SendFlowPort {
 public:
  bool mounted() const override { return isMounted; }
  const AppLocalizations& texts() const override {
    return AppLocalizations::lookup(QLocale(QLocale::English));
  }
  void showNotice(const QString& text) override { events << "notice " + text; }
  void showError(const QString& text) override { events << "error " + text; }
  void completeSheetFlow() override { events << "close"; }
  void writeClipboard(const QString& text) override {
    if (refuseClipboard) throw std::runtime_error("no clipboard");
    events << "clipboard " + text;
  }

  bool isMounted = true;
  bool refuseClipboard = false;
  QStringList events;
};

}  // namespace lyrette::testing
