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

// A library the application links and its licence file installed with the application.
struct LinkedLibrary {
  QString name;
  QString licensePath;  // a resource path
  QStringList files;    // the linked files it covers, named up to ".so"; none when header-only
};

// The libraries whose licences the build installs, in the index's order.
QList<LinkedLibrary> linkedLibraries();

// Registers the licences shipped with the application: the monospace font, the icon font,
// then every linked library's.
void registerAssetLicenses();

// Adds the shipped fonts to the font database; returns the families that loaded.
QStringList loadBundledFonts();
// Starts adding the shipped fonts on a worker thread, once per process, so that a start overlaps
// them with its other work; useBundledFonts waits for them.
void startLoadingBundledFonts();
// The shipped fonts loaded, and Source Code Pro the application's font where it loaded: text
// painted in C++ (menu rows) then matches the views'.
void useBundledFonts();

}  // namespace lyrette
