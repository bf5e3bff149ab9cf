#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace lyrette {

// How a title or a hint fits a width: the size it is drawn at, the lines it takes and the
// narrowest width that keeps those lines, so a two-line wrap is balanced rather than leaving
// one word alone. A text that cannot fit even at the smallest size says so (overflows).
struct TextFitting {
  QFont font;
  int lines = 1;
  double width = 0;
  bool overflows = false;
};

class TextFit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // One line at the font's size, else one line shrunk to no less than shrinkTo, else up to
  // maxLines at the font's size, else at sizes down to minimumPixelSize; words are never
  // broken. The map holds font, lines, width and overflows.
  Q_INVOKABLE QVariantMap fit(const QString& text, const QFont& font, double width, int maxLines,
                              double shrinkTo, double minimumPixelSize) const;

  // The lines of a text wrapped at words into width, each with its natural width.
  struct Line {
    QString text;
    double width = 0;
  };
  static QList<Line> wrapped(const QString& text, const QFont& font, double width);

  static TextFitting fitting(const QString& text, const QFont& font, double width, int maxLines,
                             double shrinkTo, double minimumPixelSize);
};

}  // namespace lyrette
