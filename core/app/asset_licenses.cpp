#include "core/app/asset_licenses.h"

#include "core/utils/logging/logger.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QtConcurrent>

namespace lyrette {

QList<LicenseRegistry::Collector>& LicenseRegistry::collectors() {
  static QList<Collector> list;
  return list;
}

void LicenseRegistry::addCollector(Collector collector) {
  collectors().append(std::move(collector));
}

QList<LicenseEntry> LicenseRegistry::entries() {
  QList<LicenseEntry> all;
  for (const auto& collector : collectors()) all += collector();
  return all;
}

void LicenseRegistry::reset() {
  collectors().clear();
}

namespace {
QString readAsset(const QString& path) {
  const QResource resource(path);
  if (!resource.isValid()) {
    logWarning(QStringLiteral("[Licenses] Missing asset %1").arg(path));
    return {};
  }
  // Read in place where it is stored as it is, without a copy.
  if (resource.compressionAlgorithm() == QResource::NoCompression)
    return QString::fromUtf8(reinterpret_cast<const char*>(resource.data()), resource.size());
  return QString::fromUtf8(resource.uncompressedData());
}
}  // namespace

QList<LinkedLibrary> linkedLibraries() {
  // One line per library: name, licence file and the covered files, separated by tabs.
  QList<LinkedLibrary> libraries;
  const QString index = readAsset(QStringLiteral(":/assets/licenses/index.txt"));
  for (const QString& line : index.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() != 3) {
      logWarning(QStringLiteral("[Licenses] Malformed index line %1").arg(line));
      continue;
    }
    libraries.append({fields[0], QStringLiteral(":/assets/licenses/") + fields[1],
                      fields[2].split(u' ', Qt::SkipEmptyParts)});
  }
  return libraries;
}

void registerAssetLicenses() {
  LicenseRegistry::addCollector([] {
    QList<LicenseEntry> entries{
        {{QStringLiteral("Source Code Pro")}, readAsset(QStringLiteral(":/assets/fonts/OFL.txt"))},
        {{QStringLiteral("Material Icons")},
         readAsset(QStringLiteral(":/assets/icons/LICENSE.txt"))},
    };
    for (const LinkedLibrary& library : linkedLibraries())
      entries.append({{library.name}, readAsset(library.licensePath)});
    return entries;
  });
}

QStringList loadBundledFonts() {
  static const char* const files[] = {
      ":/assets/fonts/SourceCodePro-Regular.ttf",  ":/assets/fonts/SourceCodePro-Medium.ttf",
      ":/assets/fonts/SourceCodePro-Semibold.ttf", ":/assets/fonts/SourceCodePro-Bold.ttf",
      ":/assets/icons/MaterialIcons-Regular.ttf",
  };
  QStringList families;
  for (const char* file : files) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    if (id < 0) {
      logWarning(QStringLiteral("[Fonts] Could not load %1").arg(QString::fromLatin1(file)));
      continue;
    }
    for (const auto& family : QFontDatabase::applicationFontFamilies(id)) {
      if (!families.contains(family)) families.append(family);
    }
  }
  return families;
}

namespace {
// Loaded once per process: every further load would add the same faces again.
QFuture<QStringList>& bundledFonts() {
  static QFuture<QStringList> families = QtConcurrent::run(loadBundledFonts);
  return families;
}
}  // namespace

void startLoadingBundledFonts() {
  bundledFonts();
}

void useBundledFonts() {
  const QStringList families = bundledFonts().result();
  if (families.contains(QStringLiteral("Source Code Pro"))) {
    QGuiApplication::setFont(QFont(QStringLiteral("Source Code Pro")));
  }
}

}  // namespace lyrette
