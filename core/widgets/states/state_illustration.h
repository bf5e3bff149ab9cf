#pragma once

#include "core/widgets/states/themed_painted_item.h"

#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace lyrette {

namespace StateIllustrationKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(StateIllustrationKind)
enum class StateIllustrationKind { mail, library, conversation, saved, settings };
Q_ENUM_NS(StateIllustrationKind)
}  // namespace StateIllustrationKinds
using StateIllustrationKind = StateIllustrationKinds::StateIllustrationKind;

// A small static line drawing for empty blocks and detail placeholders, in the theme's ink,
// line, paper and accent colours; 160 × 120 unless its parent sizes it otherwise.
class StateIllustration : public ThemedPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // QML cannot name lower-case enumerators: 0 mail, 1 library, 2 conversation, 3 saved,
  // 4 settings.
  Q_PROPERTY(int kind READ kindIndex WRITE setKindIndex NOTIFY kindChanged)

 public:
  struct Colors {
    QColor ink, line, paper, accent;
    bool operator==(const Colors&) const = default;
  };

  explicit StateIllustration(QQuickItem* parent = nullptr);

  StateIllustrationKind kind() const { return _kind; }
  void setKind(StateIllustrationKind kind);
  int kindIndex() const { return static_cast<int>(_kind); }
  void setKindIndex(int kind) {
    setKind(static_cast<StateIllustrationKind>(std::clamp(kind, 0, 4)));
  }
  Colors colors() const { return _colors; }

  void paint(QPainter* painter) override;
  // The drawing on a painter already sized to width × height.
  static void draw(QPainter& painter, StateIllustrationKind kind, const Colors& colors,
                   QSizeF size);
  static Colors colorsOf(const AppColorScheme& scheme);

 Q_SIGNALS:
  void kindChanged();

 protected:
  void schemeChanged() override;

 private:
  StateIllustrationKind _kind = StateIllustrationKind::mail;
  Colors _colors;
};

}  // namespace lyrette
