#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace lyrette {

// Many short texts (identifiers, say) copied side by side into one text: read in one sweep or
// from a compact block, or through views that copy none of the original texts, whose reference
// counts and characters lie all over memory. A view is valid while this lives unchanged; a
// shared text (shareAt) as long as it lives.
class SideBySideTexts {
 public:
  SideBySideTexts() = default;
  // textOf(item) gives each item's text, in the items' order.
  template <typename Items, typename TextOf>
  SideBySideTexts(const Items& items, TextOf textOf) {
    // Each text is followed by a null, as a QString's own characters are: a shared text ends
    // where a text's does.
    qsizetype length = 0;
    for (const auto& item : items) length += textOf(item).size() + 1;
    _text.reserve(length);
    _starts.reserve(size_t(items.size()) + 1);
    for (const auto& item : items) {
      _starts.push_back(_text.size());
      _text.append(textOf(item));
      _text.append(QChar(0));
    }
    _starts.push_back(_text.size());
  }

  qsizetype size() const { return _starts.empty() ? 0 : qsizetype(_starts.size()) - 1; }
  QStringView at(qsizetype i) const {
    return QStringView(_text).sliced(_starts[size_t(i)],
                                     _starts[size_t(i) + 1] - _starts[size_t(i)] - 1);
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
  // The text at i as a QString that holds a reference to this one's whole text, so that it
  // and its copies outlive this: copying many of them counts one reference, in one place,
  // instead of one in each original text. A write to it copies it first, as any shared text's.
  QString shareAt(qsizetype i) const {
    QString::DataPointer shared = _text.data_ptr();
    shared.setBegin(shared.data() + _starts[size_t(i)]);
    shared.size = _starts[size_t(i) + 1] - _starts[size_t(i)] - 1;
    return QString(std::move(shared));
  }

 private:
  QString _text;
  std::vector<qsizetype> _starts;  // of each text, then the end
};

}  // namespace lyrette
