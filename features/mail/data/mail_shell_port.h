#pragma once

#include "core/data/models/correspondent.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <optional>

namespace lyrette {

// What the mail list asks of the shell around it: the mail space's navigator (open a
// conversation, which one is open, back to the root), composing to a person and the invites
// sheet. The shell hands its own to the mail list page; without one (the gallery, a test of the
// page alone) these do nothing.
class MailShellPort : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The shell provides one")

 public:
  enum class InvitesDoor { home, create, accept };

  using QObject::QObject;

  // The view the port finds the shell's scopes from.
  void setContext(QQuickItem* context) { _context = context; }
  QQuickItem* context() const { return _context; }

  virtual void openConversation(const Correspondent& correspondent) = 0;
  virtual void sendTrackTo(const Correspondent& correspondent) = 0;
  // The person whose conversation is the page above the mail space's root; none otherwise.
  virtual std::optional<QString> openConversationId() const = 0;
  virtual bool rootIsCurrent() const = 0;
  virtual void resetToRoot() = 0;
  virtual void openInvitesSheet(InvitesDoor door) = 0;

 Q_SIGNALS:
  // The mail space's pages changed.
  void pagesChanged();

 private:
  QPointer<QQuickItem> _context;
};

}  // namespace lyrette
