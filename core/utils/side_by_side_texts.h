#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace lyrette {

// Many short texts (identifiers, say) copied side by side into one text: read in one sweep or
// from a compact block, or through views that copy none of the original texts, whose reference
// counts and characters lie all over memory. A view is valid while this lives unchanged.
class SideBySideTexts {
 public:
  SideBySideTexts() = default;
  // textOf(item) gives each item's text, in the items' order.
  template <typename Items, typename TextOf>
  SideBySideTexts(const Items& items, TextOf textOf) {
    qsizetype length = 0;
    for (const auto& item : items) length += textOf(item).size();
    _text.reserve(length);
    _starts.reserve(size_t(items.size()) + 1);
    for (const auto& item : items) {
      _starts.push_back(_text.size());
      _text.append(textOf(item));
    }
    _starts.push_back(_text.size());
  }

  qsizetype size() const { return _starts.empty() ? 0 : qsizetype(_starts.size()) - 1; }
  QStringView at(qsizetype i) const {
    return QStringView(_text).sliced(_starts[size_t(i)],
                                     _starts[size_t(i) + 1] - _starts[size_t(i)]);
  }
  // Where the text at i begins in text().
  qsizetype startOf(qsizetype i) const { return _starts[size_t(i)]; }
  const QString& text() const { return _text; }
  // The text at i as a QString that views this one's characters: copies of it count no
  // references.
  QString viewAt(qsizetype i) const {
    const QStringView text = at(i);
    return QString::fromRawData(text.data(), text.size());
  }

 private:
  QString _text;
  std::vector<qsizetype> _starts;  // of each text, then the end
};

}  // namespace lyrette
