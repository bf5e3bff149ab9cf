#pragma once

#include "core/app/asset_licenses.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace lyrette {

// One package of the licence registry and every entry that names it, in registry order.
struct OssLicenseGroup {
  QString package;
  QList<LicenseEntry> entries;
  bool operator==(const OssLicenseGroup&) const = default;
};

// A paragraph of a licence text; indent -1 centres it.
struct LicenseParagraph {
  QString text;
  int indent = 0;
  bool operator==(const LicenseParagraph&) const = default;
};

namespace OssLicenses {
// ASCII letters compared without case; the first difference decides, a prefix comes first, and
// names that differ only in case go by their first differing unit as written.
bool nameLess(const QString& a, const QString& b);
// Groups the entries by package (an entry naming two packages counts under both) and sorts
// the packages by nameLess.
QList<OssLicenseGroup> group(const QList<LicenseEntry>& entries);
// A licence text's paragraphs: split at blank lines; leading spaces give the indent (4 per
// level), and a single line set 16 or more spaces in (a title) is centred.
QList<LicenseParagraph> paragraphsOf(const QString& text);
}  // namespace OssLicenses

// The licence list page's data: the registry grouped once per visit, and the retry.
class LicensesModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "loading", "ready" or "failed" (an empty registry too).
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  // Each group: {name, count, entries: [[{text, indent}]]}.
  Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)

 public:
  explicit LicensesModel(QObject* parent = nullptr);

  QString phase() const { return _phase; }
  QVariantList groups() const { return _groups; }
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void changed();

 private:
  void _load();

  QString _phase = QStringLiteral("loading");
  QVariantList _groups;
};

}  // namespace lyrette
