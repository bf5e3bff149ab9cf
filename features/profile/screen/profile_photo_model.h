#pragma once

#include "core/utils/app_clock.h"
#include "core/utils/outside_file.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;
class PortalFileChooser;
class ProfileStateController;

// The file picker the photo flow asks for one picture: the app's own opens a file dialog (its
// QML face answers through `answer`); another implementation can hand a path straight back.
class PhotoPickPort : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QQuickItem::QQuickItem;
  ~PhotoPickPort() override;

  // The chosen file's local path; none when the user cancelled. Throws for an answer that names
  // no local file.
  virtual QCoro::Task<std::optional<QString>> pick();
  // The path of a local "file:" address, decoded; none for any other address.
  static std::optional<QString> localPathOf(const QUrl& file);

  // The dialog's answer: a local file, or an empty URL when it was cancelled.
  Q_INVOKABLE void answer(const QUrl& file);
  // Where the dialog starts: the user's pictures folder, or home without one.
  Q_INVOKABLE QUrl startFolder() const;
  // The dialog's filter: its name in the user's language, then the patterns it lists.
  Q_INVOKABLE static QString imageFilter(const QString& name);
  // Gives Qt's own file dialog (the one used where no portal chooser answers) the app's
  // colours: it draws from its palette, which otherwise stays the desktop's, light or dark.
  // Called again whenever the theme changes.
  Q_INVOKABLE void dress() const;
  // Opens the dialog and dresses it; the popup Qt's own dialog shows goes with this port.
  Q_INVOKABLE void openDialog(QObject* dialog);
  static const QStringList& imagePatterns();

 Q_SIGNALS:
  void openRequested();
  void answered();

 private:
  bool _waiting = false;
  std::optional<QString> _answer;
  // Why the last answer was refused; empty when it was not.
  QString _refused;
  PortalFileChooser* _portal = nullptr;
  // The popup of Qt's own dialog, once it has shown it.
  QPointer<QObject> _popup;
  QMetaObject::Connection _rowNames;

  QList<QObject*> fileDialogPopups() const;
  std::optional<QString> takeAnswer() const;
};

// The last photo this page uploaded and the address it was stored under.
struct UploadedPhoto {
  QByteArray bytes;
  QString url;
  bool operator==(const UploadedPhoto&) const = default;
};

// The profile photo of the account page: picking a file, decoding it, cropping it on the crop
// page and uploading the JPEG; removing the photo; and which picture shows meanwhile.
class ProfilePhotoModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::PhotoPickPort* picker READ picker WRITE setPicker NOTIFY pickerChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool confirmingRemoval READ confirmingRemoval NOTIFY changed)
  // A picture shows: the bytes being uploaded or last uploaded, else the profile's address.
  Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY changed)
  // The bytes to show, decoded off the UI thread; null while the address shows.
  Q_PROPERTY(QImage shownImage READ shownImage NOTIFY changed)
  Q_PROPERTY(bool showsBytes READ showsBytes NOTIFY changed)
  // Those bytes as encoded (the glow decodes its own small copy); empty while the address shows.
  Q_PROPERTY(QByteArray shownEncoded READ shownEncoded NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)

 public:
  static constexpr qint64 kMaxFileBytes = 50 * 1024 * 1024;

  explicit ProfilePhotoModel(QQuickItem* parent = nullptr);
  ~ProfilePhotoModel() override;

  // The bytes a photo shows from: the upload's preview, else the last upload while the profile
  // still carries its address, else none (the address, or the initial, shows).
  static std::optional<QByteArray> bytesToShow(const std::optional<QByteArray>& preview,
                                               const std::optional<UploadedPhoto>& lastUpload,
                                               const QString& profileAvatarUrl);
  // How long a picked file may take to read before the pick gives up on it.
  static constexpr std::chrono::milliseconds kReadPatience{30'000};

  // A picked file's bytes, read off the UI thread on a thread that nothing waits for; throws for
  // a file that is not a regular file, is empty or larger than kMaxFileBytes, cannot be read, or
  // is not read within kReadPatience on clock. read is how a path is read (a test's stand-in).
  static QCoro::Task<QByteArray> readFile(QString path, Clock& clock = Clock::system(),
                                          std::function<OutsideFile(QString)> read = {});

  PhotoPickPort* picker() const { return _picker; }
  void setPicker(PhotoPickPort* picker);
  void setProfileController(ProfileStateController* profile);
  bool busy() const { return _busy; }
  bool confirmingRemoval() const { return _confirming && hasPicture(); }
  bool hasPicture() const;
  QImage shownImage() const { return _shownImage; }
  bool showsBytes() const { return !_shownImage.isNull(); }
  QByteArray shownEncoded() const { return _shownEncoded; }
  QString avatarUrl() const;
  std::optional<QByteArray> shownBytes() const;
  const std::optional<UploadedPhoto>& lastUpload() const { return _lastUpload; }

  Q_INVOKABLE void pick();
  Q_INVOKABLE void askRemoval();
  Q_INVOKABLE void cancelRemoval();
  Q_INVOKABLE void confirmRemoval();

  QCoro::Task<> pickImage();
  QCoro::Task<> upload(QByteArray jpeg);
  QCoro::Task<> removePhoto();

 Q_SIGNALS:
  void pickerChanged();
  void changed();
  // A photo came back from the crop page and goes up now.
  void cropped();

 protected:
  void componentComplete() override;

 private:
  void refresh();
  QCoro::Task<> decodeShown(QByteArray bytes, int generation);
  void setBusy(bool busy);
  void showError(const QString& text, std::exception_ptr cause);

  QPointer<PhotoPickPort> _picker;
  ProfileStateController* _profile = nullptr;
  const AppLocalizations* _texts = nullptr;
  std::optional<QByteArray> _preview;
  std::optional<UploadedPhoto> _lastUpload;
  std::optional<QByteArray> _decodedFrom;
  QImage _shownImage;
  QByteArray _shownEncoded;  // the bytes _shownImage was decoded from
  int _decoding = 0;
  bool _busy = false;
  bool _confirming = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A decoded picture painted round, covering its square: the photo shown from its own bytes.
class RoundPhotoImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

 public:
  explicit RoundPhotoImage(QQuickItem* parent = nullptr);
  QImage image() const { return _image; }
  void setImage(const QImage& image);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void imageChanged();

 private:
  QImage _image;
};

}  // namespace lyrette
