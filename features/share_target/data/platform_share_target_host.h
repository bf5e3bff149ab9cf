#pragma once

#include "features/share_target/data/share_target_host.h"

#include <QFuture>
#include <QStringList>

#include <optional>

namespace lyrette {

// The share-target host of this desktop: the program started as "lyrette --share-target".
// The text comes from "--text <text>" (or "--text=<text>"), else from standard input when that
// is not a terminal; the suggested recipient from "--recipient <id>". Finishing quits.
class PlatformShareTargetHost : public ShareTargetHost {
  Q_OBJECT
  QML_ELEMENT

 public:
  struct Arguments {
    std::optional<QString> text;
    std::optional<QString> recipient;
    bool operator==(const Arguments&) const = default;
  };
  // Reads the options after the program name; unknown arguments are ignored.
  static Arguments parse(const QStringList& arguments);

  // More standard input than this is cut off: only the text's first link is ever used.
  static constexpr qsizetype maxInputBytes = 64 * 1024;
  // UTF-8 cut at a byte count: without the character the cut split, if it split one.
  static QByteArray withoutSplitCharacter(QByteArray bytes);

  // Over the process's own arguments and standard input.
  explicit PlatformShareTargetHost(QObject* parent = nullptr);

  QCoro::Task<std::optional<QString>> sharedText() override;
  QCoro::Task<std::optional<QString>> suggestedRecipient() override;
  QCoro::Task<> finish() override;

 private:
  Arguments _arguments;
  std::optional<QFuture<QByteArray>> _input;
};

}  // namespace lyrette
