#pragma once

#include "core/widgets/moderation/report_flow.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

// The report card's flow over the REST client of the Dependencies record above it. `block` is
// the feature's block function (it confirms first, and yields true, or a promise of true, when
// the person was blocked). A failed send shows the error toast.
class ReportCardState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // "share" (a letter) or "user" (a person); set before the card is complete.
  Q_PROPERTY(QString kind MEMBER _kind)
  Q_PROPERTY(QString targetId MEMBER _targetId)
  Q_PROPERTY(QString person MEMBER _person)
  Q_PROPERTY(QJSValue block READ block WRITE setBlock)
  Q_PROPERTY(lyrette::ReportFlow* flow READ flow NOTIFY flowChanged)

 public:
  explicit ReportCardState(QQuickItem* parent = nullptr);
  ReportFlow* flow() const { return _flow; }
  QJSValue block() const { return _blockFunction; }
  void setBlock(const QJSValue& block) { _blockFunction = block; }
  // Tests file reports through their own port.
  void setSendPort(ReportFlow::SendPort send) { _sendPort = std::move(send); }

 Q_SIGNALS:
  void flowChanged();

 protected:
  void componentComplete() override;

 private:
  void resolve();

  QString _kind;
  QString _targetId;
  QString _person;
  QJSValue _blockFunction;
  ReportFlow::SendPort _sendPort;
  QPointer<ReportFlow> _flow;
};

// What the moderation views ask of C++: the removed-note line and the support address, and
// writing to support (the address is copied, with a notice, when nothing opens mail links).
class ModerationViews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)

 public:
  using QObject::QObject;
  QString supportAddress() const;
  // rule: the ModerationRule's index.
  Q_INVOKABLE QString removedNoteText(QQuickItem* context, int rule, bool showRule) const;
  Q_INVOKABLE void writeToSupport(QQuickItem* context) const;

  // Opens the report sheet; onClosed (optional) runs when it closes. kind: "share" or "user";
  // block: the feature's block function, or null.
  Q_INVOKABLE void showReportSheet(QQuickItem* context, const QString& kind, const QJSValue& block,
                                   const QString& person, const QString& targetId,
                                   const QJSValue& onClosed = {}) const;
  // Asks before blocking; onAnswer gets true only when the user confirmed (Cancel and the
  // barrier give false).
  Q_INVOKABLE void confirmBlock(QQuickItem* context, const QString& person,
                                const QJSValue& onAnswer) const;
  // The same for C++ callers.
  static QCoro::Task<bool> confirmBlockOf(QPointer<QQuickItem> context, QString person);
};

}  // namespace lyrette
