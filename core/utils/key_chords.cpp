#include "core/utils/key_chords.h"

#include <stdexcept>

namespace lyrette {

SingleActivator commandKey(Qt::Key key) {
  return SingleActivator{.key = key, .control = true};
}

bool isCommandModifier(Qt::Key key) {
  return key == Qt::Key_Control;
}

QStringList keyCapsOf(const ShortcutActivator& activator) {
  if (std::holds_alternative<CharacterActivator>(activator)) return {QStringLiteral("?")};
  if (const auto* single = std::get_if<SingleActivator>(&activator)) {
    QStringList caps;
    if (single->control) caps << QStringLiteral("Ctrl");
    if (single->meta) caps << QStringLiteral("Win");
    if (single->alt) caps << QStringLiteral("Alt");
    if (single->shift) caps << QStringLiteral("Shift");
    caps << (single->key == Qt::Key_Escape
                 ? QStringLiteral("Esc")
                 : QKeySequence(QKeyCombination(single->key)).toString(QKeySequence::NativeText));
    return caps;
  }
  const auto& sequence = std::get<QKeySequence>(activator);
  throw std::invalid_argument("Invalid argument (activator): has no key caps: " +
                              sequence.toString(QKeySequence::PortableText).toStdString());
}

}  // namespace lyrette
