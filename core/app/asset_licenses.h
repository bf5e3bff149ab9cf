#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lyrette {

// One entry of the licence page: the packages it covers and the licence text (line breaks kept).
struct LicenseEntry {
  QStringList packages;
  QString text;
  bool operator==(const LicenseEntry&) const = default;
};

// The process's licence registry: collectors run each time the registry is read.
class LicenseRegistry {
 public:
  using Collector = std::function<QList<LicenseEntry>()>;
  static void addCollector(Collector collector);
  static QList<LicenseEntry> entries();
  static void reset();  // for tests

 private:
  static QList<Collector>& collectors();
};

// Registers the licences of the fonts shipped with the application: the monospace font,
// then the icon font.
void registerAssetLicenses();

// Adds the shipped fonts to the font database; returns the families that loaded.
QStringList loadBundledFonts();

}  // namespace lyrette
