#pragma once

#include "core/app/links/link_intake.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace lyrette {

// The per-user door of the app role: the first process listens on a local socket in the
// user's runtime folder; a later start hands its links to it and exits. Links are untrusted
// text: each is checked here and then only offered to the link intake, never opened.
class LinkChannel : public LinkStream {
  Q_OBJECT

 public:
  // One message (all links of one start) may be at most this long.
  static constexpr qsizetype maxMessageBytes = 64 * 1024;
  static constexpr int maxLinksPerMessage = 16;
  // A link longer than this is refused; invite and shared-text links are far shorter.
  static constexpr int maxLinkChars = 16 * 1024;
  // A connection that has not finished its message by then is dropped.
  static constexpr int messageTimeoutMs = 5000;

  // Where the socket lives: "lyrette-links" in the user's runtime folder; empty when that
  // folder is missing or not the user's own with owner-only access.
  static QString defaultPath();
  // The arguments of a start that are links (not options): program name and "-..." skipped.
  static QStringList linkArguments(const QStringList& arguments);
  // The text that is a link the channel takes: lyrette, http or https, no control characters,
  // a valid URL within the length cap. None otherwise.
  static std::optional<QUrl> acceptLink(const QString& text);

  // What of a start's links fits one message, in their order: at most maxLinksPerMessage links
  // (the ones a first start keeps) within maxMessageBytes; a link that does not fit is dropped.
  static QStringList fitting(const QStringList& links);

  // Sends links to the process listening at path; false when none listens there.
  static bool forward(const QString& path, const QStringList& links, int timeoutMs = 2000);

  // The outcome of a start: either the links went to a running process (and this one
  // should exit), or this process now listens (channel set), or there is no channel at all.
  struct Claim {
    bool forwarded = false;
    std::unique_ptr<LinkChannel> channel;
  };
  // Listens at path, or forwards to the one listening there; a socket file nobody listens
  // on is replaced. The own links of a first process wait in the channel until attached.
  static Claim claim(const QString& path, const QStringList& links);

  explicit LinkChannel(QString path, QObject* parent = nullptr);
  ~LinkChannel() override;

  bool listen();
  // Stops listening and removes the socket, so that another start can claim the path.
  void close();
  QString path() const { return _path; }
  bool isListening() const;

  // Keeps links (checked) to deliver once an intake is attached.
  void hold(const QStringList& links);
  // Attaches the intake to this stream and delivers what was held.
  void attachTo(LinkIntake& intake);

  // The channel this process listens on, if any (set by claim for the app role).
  static LinkChannel* process();
  static void setProcess(LinkChannel* channel);

 Q_SIGNALS:
  // A message arrived from another start, with or without links.
  void knocked();

 private:
  void _onConnection();
  void _read(QLocalSocket* socket);
  void _finish(QLocalSocket* socket);
  void _deliver(const QStringList& links);

  QString _path;
  std::unique_ptr<QLocalServer> _server;
  QHash<QLocalSocket*, QByteArray> _buffers;
  QList<QUrl> _held;
  bool _attached = false;
};

}  // namespace lyrette
