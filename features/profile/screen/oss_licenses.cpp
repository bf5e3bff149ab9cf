#include "features/profile/screen/oss_licenses.h"

#include "core/utils/logging/logger.h"

#include <QJSValue>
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
  std::stable_sort(groups.begin(), groups.end(),
                   [](const OssLicenseGroup& a, const OssLicenseGroup& b) {
                     return nameLess(a.package, b.package);
                   });
  return groups;
}

namespace {

qsizetype leadingSpaces(QStringView line) {
  qsizetype lead = 0;
  while (lead < line.size() && line[lead] == QLatin1Char(' ')) ++lead;
  return lead;
}

// A field of the copyright format ("Files: *", "Copyright: 2020 …", "License: MIT").
bool startsField(QStringView line) {
  qsizetype end = 0;
  while (end < line.size() && (line[end].isLetterOrNumber() || line[end] == QLatin1Char('-')))
    ++end;
  return end > 0 && line[0].isLetter() && end < line.size() && line[end] == QLatin1Char(':') &&
         (end + 1 == line.size() || line[end + 1] == QLatin1Char(' '));
}

// "- item", "* item", "1. item", "(a) item", "a) item".
bool startsListItem(QStringView line) {
  if (line.startsWith(u"- ") || line.startsWith(u"* ") || line.startsWith(u"\u2022 ")) return true;
  qsizetype end = line.startsWith(QLatin1Char('(')) ? 1 : 0;
  const qsizetype start = end;
  while (end < line.size() && end - start < 3 && line[end].isLetterOrNumber()) ++end;
  if (end == start || end + 1 >= line.size() || line[end + 1] != QLatin1Char(' ')) return false;
  return line[end] == QLatin1Char(')') ||
         (start == 0 && line[end] == QLatin1Char('.') && line[start].isDigit());
}

// The line after the comment markers a text may set before it ("# * item").
QStringView afterCommentMarkers(QStringView line) {
  qsizetype start = 0;
  while (start < line.size() && line[start] == QLatin1Char('#')) ++start;
  if (start == 0) return line;
  while (start < line.size() && line[start] == QLatin1Char(' ')) ++start;
  return line.mid(start);
}

// A rule drawn with one character ("-----", "=====").
bool isRule(QStringView line) {
  line = line.trimmed();
  return line.size() >= 3 && !line[0].isLetterOrNumber() &&
         std::all_of(line.begin(), line.end(), [first = line[0]](QChar c) { return c == first; });
}

// Prose lines wrapped by the file's author run to about the paragraph's width; a line that
// ends well short of it ends where the author broke it.
constexpr double kFullLine = 0.7;
constexpr qsizetype kShortestWrap = 40;

LicenseParagraph paragraphOf(const QList<QStringView>& lines) {
  const qsizetype lead = leadingSpaces(lines.first());
  if (lines.size() == 1 && lead >= 16) return {lines.first().trimmed().toString(), -1};
  qsizetype longest = 0;
  for (QStringView line : lines) longest = std::max(longest, line.size() - leadingSpaces(line));
  const qsizetype full = std::max(kShortestWrap, qsizetype(longest * kFullLine));
  QString text = lines.first().mid(lead).toString();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringView previous = lines[i - 1];
    const QStringView line = lines[i];
    const qsizetype previousLead = leadingSpaces(previous);
    const qsizetype lineLead = leadingSpaces(line);
    const QStringView words = line.mid(lineLead);
    const bool wrapped = previous.size() - previousLead >= full && lineLead == previousLead &&
                         !startsField(words) && !startsListItem(afterCommentMarkers(words)) &&
                         !isRule(words) && !isRule(previous);
    if (wrapped) {
      text += QLatin1Char(' ');
      text += words;
    } else {
      // Set in as the file has it, against the paragraph's first line; the one space that sets
      // a field's continuation lines in is the format's, not the text's.
      text += QLatin1Char('\n');
      text += line.mid(lineLead == lead + 1 ? lineLead : std::min(lineLead, lead));
    }
  }
  return {text, static_cast<int>(lead / 4)};
}

}  // namespace

QList<LicenseParagraph> OssLicenses::paragraphsOf(const QString& text) {
  QList<LicenseParagraph> paragraphs;
  QList<QStringView> block;
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    if (line.isEmpty()) {
      if (!block.isEmpty()) paragraphs.append(paragraphOf(block));
      block.clear();
      continue;
    }
    block.append(line);
  }
  if (!block.isEmpty()) paragraphs.append(paragraphOf(block));
  return paragraphs;
}

QVariantList OssLicenses::blocksOf(const QStringList& entryTexts) {
  QVariantList blocks;
  for (qsizetype i = 0; i < entryTexts.size(); ++i) {
    if (i > 0) blocks.append(QVariantMap{{QStringLiteral("divider"), true}});
    for (const LicenseParagraph& paragraph : paragraphsOf(entryTexts[i])) {
      blocks.append(QVariantMap{{QStringLiteral("text"), paragraph.text},
                                {QStringLiteral("indent"), paragraph.indent}});
    }
  }
  return blocks;
}

LicensesModel::LicensesModel(QObject* parent) : QObject(parent) {
  // Read at once, before the page's bindings first read the model: the registry's texts come
  // from the program's own resources in about a millisecond, and a later load would draw the
  // page twice, the first time a loading state nobody has time to see.
  _load();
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
      QStringList texts;
      for (const LicenseEntry& entry : group.entries) texts.append(entry.text);
      groups.append(QVariantMap{{QStringLiteral("name"), group.package},
                                {QStringLiteral("count"), int(group.entries.size())},
                                {QStringLiteral("texts"), texts}});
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

void LicenseTextModel::setGroup(const QVariant& group) {
  if (group == _group) return;
  _group = group;
  // From QML the group may come as a script value.
  const QVariantMap values = group.metaType() == QMetaType::fromType<QJSValue>()
                                 ? group.value<QJSValue>().toVariant().toMap()
                                 : group.toMap();
  _blocks = OssLicenses::blocksOf(values.value(QStringLiteral("texts")).toStringList());
  Q_EMIT groupChanged();
}

}  // namespace lyrette
