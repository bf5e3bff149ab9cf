#include "halcy/liquid_tier/pipeline_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace halcy {

namespace {

constexpr char kSave[] = "QSG_RHI_PIPELINE_CACHE_SAVE";
constexpr char kLoad[] = "QSG_RHI_PIPELINE_CACHE_LOAD";

}  // namespace

QString halcyPipelineCacheFile() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
         QStringLiteral("/pipelines.cache");
}

void halcyKeepPipelineCache(const QString& file) {
  if (file.isEmpty() || qEnvironmentVariableIsSet(kSave) || qEnvironmentVariableIsSet(kLoad))
    return;
  // Qt writes the file but does not make its folder.
  const QFileInfo info(file);
  if (!QDir().mkpath(info.absolutePath())) return;
  qputenv(kSave, QFile::encodeName(info.absoluteFilePath()));
  // Before the first run has written it there is nothing to read, and Qt would warn.
  if (info.isFile()) qputenv(kLoad, QFile::encodeName(info.absoluteFilePath()));
}

}  // namespace halcy
