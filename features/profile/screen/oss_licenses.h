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
// level), and a single line set 16 or more spaces in (a title) is centred. Within a paragraph
// wrapped prose is joined to wrap to the page, while the file's own line structure stays: a
// line break is kept before a field ("Copyright: …"), a list item, a line set in deeper than
// the one before, around a rule of dashes, and after a line that ends well short of the
// paragraph's width.
QList<LicenseParagraph> paragraphsOf(const QString& text);
// The text page's blocks, built once from a group: per entry a divider before every entry but
// the first, then its paragraphs. Each block: {divider: true} or {text, indent}.
QVariantList blocksOf(const QStringList& entryTexts);
}  // namespace OssLicenses

// The licence list page's data: the registry grouped once per visit, as the model is made, and
// the retry. The texts are only split into paragraphs by the text page that shows them.
class LicensesModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "loading", "ready" or "failed" (an empty registry too).
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  // Each group: {name, count, texts: [entry text, …]}.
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

// The licence text page's blocks, made once from the group the page was opened with.
class LicenseTextModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // A group of LicensesModel.groups; set once.
  Q_PROPERTY(QVariant group READ group WRITE setGroup NOTIFY groupChanged)
  Q_PROPERTY(QVariantList blocks READ blocks NOTIFY groupChanged)

 public:
  using QObject::QObject;

  QVariant group() const { return _group; }
  void setGroup(const QVariant& group);
  QVariantList blocks() const { return _blocks; }

 Q_SIGNALS:
  void groupChanged();

 private:
  QVariant _group;
  QVariantList _blocks;
};

}  // namespace lyrette
