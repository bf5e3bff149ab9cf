#pragma once

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <variant>

// The compiled form of the text catalogues (written by generate_catalog.py) and the small
// runtime that turns a message and its arguments into text.
namespace lyrette::l10n {

enum class ArgType : unsigned char { integer, text, date };
enum class SegmentKind : unsigned char { literal, argument, pound, plural, select };

struct Branch;

struct Segment {
  SegmentKind kind;
  int argument;  // index into the key's placeholders; -1 for literal and pound
  const char16_t* text;
  const Branch* branches;
  int branchCount;
};

// One case of a plural (a CLDR category, "zero" for the exact zero form) or of a select.
struct Branch {
  const char16_t* name;
  const Segment* segments;
  int count;
};

// count -1: the language does not give this key and takes its parent language's text.
struct Message {
  const Segment* segments;
  int count;
};

struct Placeholder {
  const char16_t* name;
  ArgType type;
  const char16_t* skeleton;  // date placeholders only
};

struct KeyInfo {
  const char* name;
  const Placeholder* placeholders;
  int placeholderCount;
};

struct CatalogData {
  const char* localeName;
  const Message* messages;
  const KeyInfo* keys;
  int keyCount;
  const CatalogData* parent;
};

class MessageArg {
 public:
  using Value = std::variant<qint64, QString, QDateTime>;
  MessageArg(int number) : _value(qint64{number}) {}
  MessageArg(const QString& text) : _value(text) {}
  MessageArg(const QDateTime& date) : _value(date) {}
  const Value& value() const { return _value; }

 private:
  Value _value;
};

// What every language's catalogue shares: its locale name and the evaluation of its keys.
class CatalogBase {
 public:
  CatalogBase(const CatalogBase&) = delete;
  CatalogBase& operator=(const CatalogBase&) = delete;

  // "en", "pt_PT", "sr_Latn": the locale that plurals and dates inside messages use.
  const QString& localeName() const { return _localeName; }
  int keyCount() const { return _data->keyCount; }
  QString keyName(int key) const { return QString::fromLatin1(_data->keys[key].name); }
  // Whether this language gives the key itself rather than through its parent language.
  bool overrides(int key) const { return _data->messages[key].count >= 0; }

 protected:
  explicit CatalogBase(const CatalogData& data);
  QString text(int key) const;
  QString format(int key, std::initializer_list<MessageArg> args) const;

 private:
  const Message& message(int key) const;

  const CatalogData* _data;
  QString _localeName;
};

}  // namespace lyrette::l10n
