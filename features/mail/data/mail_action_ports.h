#pragma once

#include "features/mail/screen/correspondent_actions.h"

#include <QHash>
#include <QJSValue>
#include <QObject>

class QQuickItem;

namespace lyrette {

class MailScope;
class MailShellPort;

// The block a report sheet offers, kept until the sheet asks for it: the sheet is handed a
// script function that answers through a promise whether the person was blocked.
class BlockOffers : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // An undefined value without a block.
  QJSValue offer(QQuickItem* context, BlockAction block);
  Q_INVOKABLE void run(int token, const QJSValue& resolve);

 private:
  QHash<int, BlockAction> _offers;
  int _next = 1;
};

// The correspondent actions' ports for a view: the mail scope, the block confirmation, the
// report sheet (its block offers kept by offers), the window's toaster, the shell's mail space
// through port (may be null) and the library scope above the view.
MailActionPorts mailActionPortsOf(QQuickItem* view, MailScope* mail, MailShellPort* port,
                                  BlockOffers* offers);

}  // namespace lyrette
