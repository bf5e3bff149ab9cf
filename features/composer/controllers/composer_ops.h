#pragma once

#include "core/data/models/vibe.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace lyrette {

struct ComposerState;
struct LastfmRecentTrack;
struct LibraryShare;
struct TrackSearchResult;

// What the letter editor reads and drives of its composer: the controller in the app, a small
// fake in tests.
class ComposerOps {
 public:
  virtual ~ComposerOps() = default;
  virtual const ComposerState& composerState() const = 0;
  virtual void dismissTrackError() = 0;
  virtual void clearSearch() = 0;
  virtual void setQuery(const QString& text) = 0;
  virtual QCoro::Task<> search(QString text) = 0;
  // Fails when the link is refused.
  virtual QCoro::Task<> setUrl(QString link) = 0;
  virtual void setNote(const QString& text) = 0;
  virtual void toggleSelf() = 0;
  virtual void toggleRecipient(const QString& friendId) = 0;
  virtual void setVibe(std::optional<Vibe> vibe) = 0;
  virtual QCoro::Task<> loadReferences() = 0;
  virtual QCoro::Task<> pickSearchResult(TrackSearchResult result) = 0;
  virtual void pickFromLibrary(const LibraryShare& entry) = 0;
  // The search text to show when the catalog holds several such tracks.
  virtual QCoro::Task<std::optional<QString>> pickRecentTrack(LastfmRecentTrack track) = 0;
  virtual void clearTrack() = 0;
  virtual void setLibraryOpen(bool open) = 0;
};

}  // namespace lyrette
