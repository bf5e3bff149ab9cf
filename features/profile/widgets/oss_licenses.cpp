#include "features/profile/widgets/oss_licenses.h"

#include "core/utils/logging/logger.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace lyrette {

namespace {

QChar asciiLower(QChar c) {
  return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
}

}  // namespace

bool OssLicenses::nameLess(const QString& a, const QString& b) {
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    const QChar x = asciiLower(a[i]);
    const QChar y = asciiLower(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Equal without case: the first unit that differs as written decides (upper case first).
  for (qsizetype i = 0; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

QList<OssLicenseGroup> OssLicenses::group(const QList<LicenseEntry>& entries) {
  QList<OssLicenseGroup> groups;
  QHash<QString, qsizetype> at;
  for (const LicenseEntry& entry : entries) {
    for (const QString& package : entry.packages) {
      auto found = at.constFind(package);
      if (found == at.constEnd()) {
        found = at.insert(package, groups.size());
        groups.append({package, {}});
      }
      groups[*found].entries.append(entry);
    }
  }
  std::stable_sort(groups.begin(), groups.end(), [](const OssLicenseGroup& a, const OssLicenseGroup& b) {
    return nameLess(a.package, b.package);
  });
  return groups;
}

QList<LicenseParagraph> OssLicenses::paragraphsOf(const QString& text) {
  QList<LicenseParagraph> paragraphs;
  static const QRegularExpression blank(QStringLiteral("\\n[ \\t]*\\n"));
  for (const QString& block : text.split(blank, Qt::SkipEmptyParts)) {
    const QString trimmed = block.trimmed();
    if (trimmed.isEmpty()) continue;
    qsizetype lead = 0;
    while (lead < block.size() && block[lead] == QLatin1Char(' ')) ++lead;
    qsizetype trail = 0;
    while (trail < block.size() && block[block.size() - 1 - trail].isSpace()) ++trail;
    // Lines joined: the paragraph wraps to the page.
    QString joined = trimmed;
    joined.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
    const bool centred = lead >= 16 && !block.contains(QLatin1Char('\n'));
    paragraphs.append({joined, centred ? -1 : int(lead / 4)});
  }
  return paragraphs;
}

LicensesModel::LicensesModel(QObject* parent) : QObject(parent) {
  // The page shows its loading state first.
  QTimer::singleShot(0, this, &LicensesModel::_load);
}

void LicensesModel::retry() {
  _phase = QStringLiteral("loading");
  Q_EMIT changed();
  QTimer::singleShot(0, this, &LicensesModel::_load);
}

void LicensesModel::_load() {
  QVariantList groups;
  try {
    for (const OssLicenseGroup& group : OssLicenses::group(LicenseRegistry::entries())) {
      QVariantList entries;
      for (const LicenseEntry& entry : group.entries) {
        QVariantList paragraphs;
        for (const LicenseParagraph& paragraph : OssLicenses::paragraphsOf(entry.text))
          paragraphs.append(QVariantMap{{"text", paragraph.text}, {"indent", paragraph.indent}});
        entries.append(QVariant(paragraphs));
      }
      groups.append(QVariantMap{
          {"name", group.package}, {"count", int(group.entries.size())}, {"entries", entries}});
    }
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[Licenses] Could not read the licences: ") +
               QString::fromUtf8(error.what()));
    groups.clear();
  }
  _groups = groups;
  _phase = groups.isEmpty() ? QStringLiteral("failed") : QStringLiteral("ready");
  Q_EMIT changed();
}

}  // namespace lyrette
