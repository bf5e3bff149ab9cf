// Reading and writing one answer page of 10,000 media items, as the REST client does with a
// library or search answer: JSON text -> records, and records -> JSON text.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/data/models/json_fields.h"
#include "core/data/models/media.h"

namespace {

using lyrette::Album;
using lyrette::Json;
using lyrette::Media;
using lyrette::MediaLink;
using lyrette::MediaStatus;
using lyrette::Track;

constexpr int kItems = 10'000;

std::vector<Media> makeItems() {
  std::vector<Media> items;
  items.reserve(kItems);
  for (int i = 0; i < kItems; ++i) {
    const QString n = QString::number(i);
    QList<MediaLink> links;
    for (const char* platform : {"SPOTIFY", "APPLE_MUSIC", "DEEZER"}) {
      links.append(MediaLink{.platformId = platform,
                             .url = "https://music.example/" + QString(platform) + "/" + n,
                             .name = "Song " + n,
                             .artistName = "Artist " + QString::number(i % 97),
                             .artworkUrl = "https://art.example/" + n + ".jpg",
                             .durationSeconds = 180 + i % 120});
    }
    if (i % 5 == 0) {
      Album album;
      album.id = "album-" + n;
      album.status = MediaStatus::ready;
      album.name = "Album " + n;
      album.artistName = "Artist " + QString::number(i % 97);
      album.artworkUrl = "https://art.example/a" + n + ".jpg";
      album.links = links;
      album.trackCount = 12;
      album.releaseDate = QDate(2000 + i % 25, 1 + i % 12, 1 + i % 28);
      items.emplace_back(album);
    } else {
      Track track;
      track.id = "track-" + n;
      track.status = MediaStatus::ready;
      track.name = "Song " + n;
      track.artistName = "Artist " + QString::number(i % 97);
      track.artworkUrl = "https://art.example/" + n + ".jpg";
      track.sourcePlatformId = "SPOTIFY";
      track.trending = i % 7 == 0;
      track.links = links;
      track.durationSeconds = 180 + i % 120;
      items.emplace_back(track);
    }
  }
  return items;
}

std::string writePage(const std::vector<Media>& items) {
  Json array = Json::array();
  for (const Media& item : items) array.push_back(item.toJson());
  Json page = Json::object();
  page["items"] = std::move(array);
  return page.dump();
}

std::vector<Media> readPage(const Json& page) {
  std::vector<Media> items;
  items.reserve(kItems);
  for (const Json& item : page.at("items")) items.push_back(Media::fromJson(item));
  return items;
}

void BM_WriteMediaPage(benchmark::State& state) {
  const std::vector<Media> items = makeItems();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = writePage(items);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_WriteMediaPage)->Unit(benchmark::kMillisecond);

// Text to records: parsing the JSON and reading every item.
void BM_ReadMediaPage(benchmark::State& state) {
  const std::string text = writePage(makeItems());
  for (auto _ : state) {
    const std::vector<Media> items = readPage(Json::parse(text));
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ReadMediaPage)->Unit(benchmark::kMillisecond);

// The record readers alone, over an already parsed page.
void BM_ReadMediaRecordsOnly(benchmark::State& state) {
  const Json page = Json::parse(writePage(makeItems()));
  for (auto _ : state) {
    const std::vector<Media> items = readPage(page);
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ReadMediaRecordsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
