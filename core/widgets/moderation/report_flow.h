#pragma once

#include "core/data/models/moderation_report.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace lyrette {

class OrvantaAPI;

// The report sheet's flow, without a window: the reasons, then sending the one report, then
// sent; a failed send goes back to the reasons (the view shows the error toast on `failed`) and
// is logged or reported with the "[Report] <kind> <id>" context. Closing the sheet while sending
// lets the request finish without touching anything.
class ReportFlow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the report sheet")
  Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
  Q_PROPERTY(bool aboutPerson READ aboutPerson CONSTANT)
  Q_PROPERTY(QString person READ person CONSTANT)
  Q_PROPERTY(bool canBlock READ canBlock CONSTANT)

 public:
  enum class Stage { Reasons, Sending, Sent };
  Q_ENUM(Stage)

  // Files the report; the answer's record is not used.
  using SendPort = std::function<QCoro::Task<void>(ReportTargetKind, ReportReason, QString)>;
  // Asks to block the person (the view confirms first); true when the person was blocked.
  using BlockPort = std::function<QCoro::Task<bool>()>;

  ReportFlow(ReportTargetKind kind, QString targetId, QString person, SendPort send,
             BlockPort block = {}, QObject* parent = nullptr);

  // The port that files reports through the REST client.
  static SendPort sendThrough(std::shared_ptr<OrvantaAPI> api);

  Stage stage() const { return _stage; }
  bool aboutPerson() const { return _kind == ReportTargetKind::user; }
  const QString& person() const { return _person; }
  bool canBlock() const { return static_cast<bool>(_block); }
  // "[Report] <kind> <id>": the context of the failure's log line or crash report.
  QString triageContext() const;

  // A reason tile pressed; a press while a report is on its way sends nothing.
  void send(ReportReason reason);
  Q_INVOKABLE void sendReason(int reason) { send(static_cast<ReportReason>(reason)); }
  // The block button of the sent stage.
  Q_INVOKABLE void block();
  // The Done button.
  Q_INVOKABLE void done() { Q_EMIT completed(); }

 Q_SIGNALS:
  void stageChanged();
  void failed();
  // The sheet flow is complete: the sheet (and the sheets under it) close.
  void completed();

 private:
  static QCoro::Task<> _deliver(QPointer<ReportFlow> self, SendPort send, ReportTargetKind kind,
                                ReportReason reason, QString targetId, QString context);
  static QCoro::Task<> _blockThen(QPointer<ReportFlow> self, BlockPort block);
  void _setStage(Stage stage);

  ReportTargetKind _kind;
  QString _targetId;
  QString _person;
  SendPort _send;
  BlockPort _block;
  Stage _stage = Stage::Reasons;
};

// Logs an expected failure as a warning ("<context> | <error>") with a breadcrumb of its tag,
// and reports anything else to the crash reporter under the context.
void triageFailure(const std::exception_ptr& error, const QString& context);

}  // namespace lyrette
