#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace lyrette {

// The digest hour row: closed it shows the hour; open it edits a draft on the day wave and
// saves it through the owner's submit, which answers true when the hour was saved.
class DigestHourTileModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY changed)
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(int draft READ draft WRITE setDraft NOTIFY changed)

 public:
  using Submitter = std::function<QCoro::Task<bool>(int hour)>;

  explicit DigestHourTileModel(QObject* parent = nullptr);
  ~DigestHourTileModel() override;

  int hour() const { return _hour; }
  void setHour(int hour);
  bool isOpen() const { return _open; }
  bool saving() const { return _saving; }
  int draft() const { return _draft; }
  void setDraft(int draft);
  void setSubmitter(Submitter submitter) { _submitter = std::move(submitter); }

  // The draft starts again from the tile's hour.
  Q_INVOKABLE void openEditor();
  // Escape and Cancel: close unless saving.
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void close();
  Q_INVOKABLE void submit();
  QCoro::Task<> submitDraft();

 Q_SIGNALS:
  void changed();

 private:
  int _hour = 19;
  bool _open = false;
  bool _saving = false;
  int _draft = 19;
  Submitter _submitter;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
