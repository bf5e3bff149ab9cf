#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace lyrette {

// The identity of a page: a value key (equal texts are the same entry) or a unique key that
// equals only itself.
class PageKey {
 public:
  static PageKey value(const QString& text) { return PageKey(text, 0); }
  static PageKey unique();

  bool isUnique() const { return _serial != 0; }
  // The text of a value key; empty for a unique key.
  const QString& text() const { return _text; }

  bool operator==(const PageKey&) const = default;

 private:
  PageKey(QString text, quint64 serial) : _text(std::move(text)), _serial(serial) {}
  QString _text;
  quint64 _serial;
};

// What a page shows: the QML component and the values it is given.
struct PageView {
  QString component;
  QVariantMap properties{};
};

// One page of a navigator. Pages are shared, immutable objects: a page keeps its identity (and
// its retained view) when it moves from one navigator to another.
struct AdaptivePage {
  PageView view;
  bool fullscreenDialog = false;
  PageKey key;
  QString name;
  std::optional<QVariantMap> arguments{};
  // The label under which the view keeps its state across projections; none when the view is
  // built afresh wherever the page shows.
  std::optional<QString> retainedAs{};
};

using Page = std::shared_ptr<const AdaptivePage>;
// Lists compare page by page by identity; two pages are the same entry when their keys match.
using PageList = QList<Page>;

bool sameEntry(const Page& a, const Page& b);

// Copies of a QList share their data until one is changed, so shared data means the very same
// list object was handed on.
inline bool sameListObject(const PageList& a, const PageList& b) {
  return a.isSharedWith(b);
}

// A writable, listenable list of pages: the two-way link between a navigator and the owner of
// its list. Setting the very list it holds tells nobody.
class PageListValue : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by a space or a projection")
 public:
  explicit PageListValue(PageList value = {}, QObject* parent = nullptr);

  const PageList& value() const { return _value; }
  void setValue(const PageList& value);

 Q_SIGNALS:
  void changed();

 private:
  PageList _value;
};

}  // namespace lyrette
