#include "core/l10n/catalog_base.h"

#include "core/l10n/icu_dates.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lyrette::l10n {

namespace {

QString fromStatic(const char16_t* text) {
  // The tables are static: no copy is needed.
  return QString::fromRawData(reinterpret_cast<const QChar*>(text),
                              static_cast<qsizetype>(std::char_traits<char16_t>::length(text)));
}

// The CLDR cardinal category of a count ("one", "few", ...) in a catalogue's language.
QString pluralCategory(const QString& localeName, qint64 count) {
  static std::mutex mutex;
  static std::map<QString, std::unique_ptr<icu::PluralRules>> cache;
  const std::lock_guard lock(mutex);
  auto& rules = cache[localeName];
  if (!rules) {
    UErrorCode status = U_ZERO_ERROR;
    rules.reset(icu::PluralRules::forLocale(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status)) rules.reset();
  }
  if (!rules) return QStringLiteral("other");
  const icu::UnicodeString keyword = rules->select(static_cast<double>(count));
  return QString(reinterpret_cast<const QChar*>(keyword.getBuffer()), keyword.length());
}

const Branch* findBranch(const Segment& segment, const QString& name) {
  for (int i = 0; i < segment.branchCount; ++i) {
    if (QStringView(segment.branches[i].name) == name) return &segment.branches[i];
  }
  return nullptr;
}

const Branch& branchOr(const Segment& segment, const QString& name) {
  if (const Branch* found = findBranch(segment, name)) return *found;
  return *findBranch(segment, QStringLiteral("other"));  // the generator makes sure it exists
}

// Exactly 0 and exactly 1 take the zero and one forms when the message has them; any other
// count takes its language's category, and a category the message lacks takes "other".
const Branch& pluralBranch(const Segment& segment, qint64 count, const QString& localeName) {
  if (count == 0) {
    if (const Branch* zero = findBranch(segment, QStringLiteral("zero"))) return *zero;
  }
  if (count == 1) {
    if (const Branch* one = findBranch(segment, QStringLiteral("one"))) return *one;
  }
  return branchOr(segment, pluralCategory(localeName, count));
}

struct Evaluation {
  const KeyInfo& key;
  const MessageArg* args;
  const QString& localeName;
  QString out;

  void append(const Segment* segments, int count, std::optional<qint64> pound) {
    for (int i = 0; i < count; ++i) {
      const Segment& segment = segments[i];
      switch (segment.kind) {
        case SegmentKind::literal:
          out += QStringView(segment.text);
          break;
        case SegmentKind::pound:
          if (pound) out += QString::number(*pound);
          break;
        case SegmentKind::argument:
          appendArgument(segment.argument);
          break;
        case SegmentKind::plural: {
          const qint64 n = std::get<qint64>(args[segment.argument].value());
          const Branch& branch = pluralBranch(segment, n, localeName);
          append(branch.segments, branch.count, n);
          break;
        }
        case SegmentKind::select: {
          const Branch& branch =
              branchOr(segment, std::get<QString>(args[segment.argument].value()));
          append(branch.segments, branch.count, pound);
          break;
        }
      }
    }
  }

  void appendArgument(int index) {
    const auto& value = args[index].value();
    if (const auto* number = std::get_if<qint64>(&value)) {
      // Plain digits, never grouped, in every language.
      out += QString::number(*number);
    } else if (const auto* text = std::get_if<QString>(&value)) {
      out += *text;
    } else {
      // The date as its own fields say: a message converts no time zone.
      const QDateTime& date = std::get<QDateTime>(value);
      out += formatSkeleton(localeName, fromStatic(key.placeholders[index].skeleton), date.date(),
                            date.time());
    }
  }
};

}  // namespace

CatalogBase::CatalogBase(const CatalogData& data)
    : _data(&data), _localeName(QString::fromLatin1(data.localeName)) {}

const Message& CatalogBase::message(int key) const {
  const CatalogData* data = _data;
  while (data->messages[key].count < 0) data = data->parent;
  return data->messages[key];
}

QString CatalogBase::text(int key) const {
  const Message& m = message(key);
  return m.count == 0 ? QString() : fromStatic(m.segments[0].text);
}

QString CatalogBase::format(int key, std::initializer_list<MessageArg> args) const {
  const Message& m = message(key);
  Evaluation evaluation{_data->keys[key], args.begin(), _localeName, {}};
  evaluation.append(m.segments, m.count, std::nullopt);
  return evaluation.out;
}

}  // namespace lyrette::l10n
