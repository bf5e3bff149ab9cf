#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class AppLocalizations;

// The catalogue of the language scope above item, or none without one; `changed` runs with each
// new catalogue while item lives.
const AppLocalizations* followCatalog(QQuickItem* item,
                                      std::function<void(const AppLocalizations*)> changed);

// The geometry rules every settings page shares.
namespace SettingsLayout {
// The side inset of a page body of this width: the column is at most 640 wide and centred, with
// at least 16 on each side.
double sideInset(double width);
// A settings page shows its back button when it asks for one or when the content area is narrow.
bool showsBack(bool hasBack, bool masterDetail);
// The heading's start inset: clear of the floating back button when there is one.
double headingLeft(double inset, double lineSpanLeft, double tapZone, bool back);
double headingRight(double inset, double lineSpanRight);
}  // namespace SettingsLayout

// The same rules for the views.
class SettingsMetrics : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE double sideInset(double width) const { return SettingsLayout::sideInset(width); }
  Q_INVOKABLE bool showsBack(bool hasBack, bool masterDetail) const {
    return SettingsLayout::showsBack(hasBack, masterDetail);
  }
  Q_INVOKABLE double headingLeft(double inset, double lineSpanLeft, double tapZone,
                                 bool back) const {
    return SettingsLayout::headingLeft(inset, lineSpanLeft, tapZone, back);
  }
  Q_INVOKABLE double headingRight(double inset, double lineSpanRight) const {
    return SettingsLayout::headingRight(inset, lineSpanRight);
  }
};

// The state of a row that edits one text in place: row face, editor face, saving, and the
// refusal shown under the field until the text moves away from what was refused.
class EditTileModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  // A function of the trimmed text answering an error text, nothing, or a promise of either.
  Q_PROPERTY(QJSValue onSave READ onSave WRITE setOnSave NOTIFY onSaveChanged)

 public:
  // Answers the refusal text, or none when the text was saved.
  using Saver = std::function<QCoro::Task<std::optional<QString>>(QString)>;

  explicit EditTileModel(QObject* parent = nullptr);
  ~EditTileModel() override;

  QString value() const { return _value; }
  void setValue(const QString& value);
  QString text() const { return _text; }
  void setText(const QString& text);
  bool editing() const { return _editing; }
  bool saving() const { return _saving; }
  QString error() const { return _error; }
  QJSValue onSave() const { return _onSave; }
  void setOnSave(const QJSValue& onSave);
  void setSaver(Saver saver) { _saver = std::move(saver); }

  Q_INVOKABLE void open();
  Q_INVOKABLE void close();
  // From the button or the keyboard; ignored while saving.
  Q_INVOKABLE void submit();
  QCoro::Task<> submitTask();

 Q_SIGNALS:
  void valueChanged();
  void textChanged();
  void changed();
  void onSaveChanged();
  // The editor opened with the value: the field takes it with the caret at its end.
  void opened();
  // A refusal came back while the editor is up: the field takes the focus again.
  void refocusRequested();

 private:
  QCoro::Task<std::optional<QString>> _save(QString text);

  QString _value;
  QString _text;
  QString _submitted;
  QString _error;
  bool _editing = false;
  bool _saving = false;
  QJSValue _onSave;
  Saver _saver;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The state of a destructive row that asks before it acts.
class ConfirmTileModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool asking READ asking NOTIFY changed)
  Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
  Q_PROPERTY(bool hold READ hold WRITE setHold NOTIFY changed)

 public:
  using QObject::QObject;

  bool asking() const { return _asking; }
  bool busy() const { return _busy; }
  void setBusy(bool busy);
  bool hold() const { return _hold; }
  void setHold(bool hold);

  // The row was pressed: ask, unless busy.
  Q_INVOKABLE void press();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void confirm();

 Q_SIGNALS:
  void changed();
  void confirmed();

 private:
  bool _asking = false;
  bool _busy = false;
  bool _hold = false;
};

}  // namespace lyrette
