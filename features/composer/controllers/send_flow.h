#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace lyrette {

class AppLocalizations;
class ComposerStateController;

// What the send flow needs of the views around a composer. Toasts go through the root
// context, so they still show after the composer has gone.
class SendFlowPort {
 public:
  virtual ~SendFlowPort() = default;
  // The composer's view is still on screen.
  virtual bool mounted() const = 0;
  virtual const AppLocalizations& texts() const = 0;
  virtual void showNotice(const QString& text) = 0;
  virtual void showError(const QString& text) = 0;
  // Removes every "app-sheet" route on top of the composer's navigator (its layer).
  virtual void completeSheetFlow() = 0;
  // Throws with the platform's message when the clipboard refuses the text.
  virtual void writeClipboard(const QString& text) = 0;
};

using Seal = std::function<QCoro::Task<>()>;

// Sends the letter, gives the feedback of a sent letter, closes the composer layer and hands an
// invite link over. True when the letter was sent.
QCoro::Task<bool> sendAndClose(std::shared_ptr<SendFlowPort> port,
                               QPointer<ComposerStateController> composer, Seal seal = {});

// Sends the letter to someone new in one step; someone new is switched off again when the send
// fails and it wasn't chosen before.
QCoro::Task<> inviteNewPerson(std::shared_ptr<SendFlowPort> port,
                              QPointer<ComposerStateController> composer);

}  // namespace lyrette
