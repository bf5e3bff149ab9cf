#include "features/profile/screen/profile_photo_model.h"

#include "core/app/locale/locale_scope.h"
#include "core/app/theme/app_theme.h"
#include "core/app/theme/app_theme_context.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "core/utils/outside_file.h"
#include "core/widgets/images/image_decode.h"
#include "core/widgets/images/image_loader.h"
#include "core/widgets/images/round_slot_image.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/data/avatar_spec.h"
#include "features/profile/data/portal_file_chooser.h"
#include "features/profile/screen/avatar_crop_request.h"
#include "features/profile/screen/qt_file_dialog_look.h"
#include "features/profile/screen/settings_kit.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtConcurrent>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace lyrette {

PhotoPickPort::~PhotoPickPort() {
  // A flow still waiting for the dialog is told it was cancelled, whatever the dialog answered
  // last: the page that would show the photo is going.
  if (_waiting) answer(QUrl());
  _answer.reset();
  // QCoro resumes a signal's waiter through an event queued to this port, which the port's
  // going would drop, and the waiting flow's frames with it: deliver the answer now.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  // Qt 6.4 leaves the popup under the window when the dialog that showed it goes; later, as the
  // dialog may still close it on its way out.
  if (_popup) _popup->deleteLater();
}

QCoro::Task<std::optional<QString>> PhotoPickPort::pick() {
  QPointer<PhotoPickPort> self(this);
  if (_waiting) {
    auto waiting = qCoro(this, &PhotoPickPort::answered);
    co_await std::move(waiting);
    if (!self) co_return std::nullopt;
    co_return takeAnswer();
  }
  _waiting = true;
  _answer.reset();
  _refused.clear();
  // The desktop's own chooser where one answers; else the app's dialog.
  if (!_portal) _portal = new PortalFileChooser(this);
  try {
    const AppLocalizations& texts = LocaleScope::catalogOf(this);
    auto choosing = _portal->openFile(
        {texts.profileEditAvatarChange(), texts.profileEditPhotoFilter(), imagePatterns(),
         startFolder().toLocalFile(), PortalFileChooser::parentWindowOf(window())});
    const std::optional<QUrl> chosen = co_await std::move(choosing);
    if (!self) co_return std::nullopt;
    answer(chosen.value_or(QUrl()));
    co_return takeAnswer();
  } catch (const PortalUnavailable&) {
    if (!self) co_return std::nullopt;
  }
  if (_waiting) Q_EMIT openRequested();
  if (self && _waiting) {
    auto waiting = qCoro(this, &PhotoPickPort::answered);
    co_await std::move(waiting);
  }
  if (!self) co_return std::nullopt;
  co_return takeAnswer();
}

void PhotoPickPort::answer(const QUrl& file) {
  if (!_waiting) return;
  _waiting = false;
  _answer.reset();
  _refused.clear();
  if (!file.isEmpty()) {
    _answer = localPathOf(file);
    if (!_answer) _refused = QStringLiteral("not a local file: ") + file.scheme();
  }
  Q_EMIT answered();
}

std::optional<QString> PhotoPickPort::localPathOf(const QUrl& file) {
  if (!file.isValid() || !file.isLocalFile()) return std::nullopt;
  // "file://host/…" names another machine's file; "file://localhost/…" this one's.
  QUrl local = file;
  if (local.host() == QLatin1String("localhost")) local.setHost(QString());
  if (!local.host().isEmpty()) return std::nullopt;
  const QString path = local.toLocalFile();
  // A NUL cuts the path short where the system reads it.
  if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) return std::nullopt;
  return path;
}

std::optional<QString> PhotoPickPort::takeAnswer() const {
  if (!_refused.isEmpty()) throw std::runtime_error(_refused.toStdString());
  return _answer;
}

QUrl PhotoPickPort::startFolder() const {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return QUrl::fromLocalFile(pictures);
  return QUrl::fromLocalFile(QDir::homePath());
}

const QStringList& PhotoPickPort::imagePatterns() {
  static const QStringList patterns{"*.jpg", "*.jpeg", "*.png", "*.webp", "*.gif", "*.bmp"};
  return patterns;
}

QString PhotoPickPort::imageFilter(const QString& name) {
  return name + QStringLiteral(" (") + imagePatterns().join(QLatin1Char(' ')) + QLatin1Char(')');
}

void PhotoPickPort::dress() const {
  if (!window()) return;
  const AppColorScheme& c = AppThemeContext::themeOf(this)->scheme;
  const auto or_ = [](const QColor& role, const QColor& base) {
    return role.isValid() ? role : base;
  };
  const QColor raised = or_(c.surfaceContainerHigh, c.surfaceContainerColor());
  const std::pair<const char*, QColor> roles[] = {
      {"window", c.surfaceContainerColor()},
      {"windowText", c.onSurface},
      {"base", or_(c.surfaceContainerLow, c.surface)},
      {"alternateBase", raised},
      {"text", c.onSurface},
      {"placeholderText", c.onSurfaceVariantColor()},
      {"button", c.surfaceContainerHighestColor()},
      {"buttonText", c.onSurface},
      {"brightText", c.onSurface},
      {"light", raised},
      {"midlight", c.surfaceContainerHighestColor()},
      {"mid", or_(c.outlineVariant, c.outline)},
      {"dark", c.outline},
      {"shadow", c.shadow},
      {"highlight", c.primary},
      // Its rows show the highlight as a faint wash under the text, not as a ground.
      {"highlightedText", c.onSurface},
      {"link", c.primary},
      {"linkVisited", c.tertiaryColor()},
      {"toolTipBase", c.inverseSurface},
      {"toolTipText", c.onInverseSurface},
  };
  // The non-native dialog is a Qt Quick popup that Qt 6.4 keeps under the window, out of reach
  // of the dialog that shows it: every one of the window takes the look. A native dialog has
  // none and keeps the desktop's.
  const auto paint = [&roles](QObject* owner, bool grounds) {
    auto* palette = qvariant_cast<QObject*>(owner->property("palette"));
    if (!palette) return;
    for (const auto& [role, color] : roles) {
      if (color.isValid() && (grounds || qstrcmp(role, "window") != 0))
        palette->setProperty(role, color);
    }
  };
  const AppLocalizations& texts = LocaleScope::catalogOf(this);
  for (QObject* popup : fileDialogPopups()) {
    QtFileDialogLook::fit(popup,
                          {texts.profileEditPhotoFilter(), texts.profileEditPhotoFolderUp()});
    paint(popup, true);
    // Qt 6.4 does not hand a changed palette down to the items already made, so each takes it
    // too; their grounds ("window") stay the dialog's own choice of tones.
    auto* ground = popup->property("background").value<QQuickItem*>();
    QList<QQuickItem*> items =
        ground && ground->parentItem() ? ground->parentItem()->childItems() : QList<QQuickItem*>{};
    while (!items.isEmpty()) {
      QQuickItem* item = items.takeLast();
      paint(item, false);
      // Selected text sits on the full highlight.
      if (item->inherits("QQuickTextInput")) item->setProperty("selectedTextColor", c.onPrimary);
      // The path bar's box is drawn white whatever the palette says.
      if (item->inherits("QQuickFolderBreadcrumbBar")) {
        if (auto* box = item->property("background").value<QQuickItem*>())
          box->setProperty("color", or_(c.surfaceContainerLow, c.surface));
      }
      items << item->childItems();
    }
  }
}

void PhotoPickPort::openDialog(QObject* dialog) {
  // The non-native dialog makes its popup on the first open and moves it under the window.
  const QList<QObject*> before = fileDialogPopups();
  QMetaObject::invokeMethod(dialog, "open");
  if (!_popup) {
    for (QObject* popup : fileDialogPopups()) {
      if (!before.contains(popup)) _popup = popup;
    }
  }
  // The list makes its rows as it scrolls: each is named when it takes the focus.
  if (window() && !_rowNames)
    _rowNames = connect(window(), &QQuickWindow::activeFocusItemChanged, this,
                        [shown = QPointer<QQuickWindow>(window())] {
                          if (shown) QtFileDialogLook::nameRow(shown->activeFocusItem());
                        });
  dress();
}

QList<QObject*> PhotoPickPort::fileDialogPopups() const {
  QList<QObject*> popups;
  if (!window()) return popups;
  for (QObject* object : window()->findChildren<QObject*>()) {
    if (object->inherits("QQuickFileDialogImpl")) popups << object;
  }
  return popups;
}

ProfilePhotoModel::ProfilePhotoModel(QQuickItem* parent) : QQuickItem(parent) {}

ProfilePhotoModel::~ProfilePhotoModel() {
  *_alive = false;
}

void ProfilePhotoModel::componentComplete() {
  QQuickItem::componentComplete();
  _texts = followCatalog(this, [this](const AppLocalizations* texts) { _texts = texts; });
  if (findScope<ProfileScope>(this)) setProfileController(&ProfileScope::controllerOf(this));
}

void ProfilePhotoModel::setPicker(PhotoPickPort* picker) {
  if (picker == _picker) return;
  _picker = picker;
  Q_EMIT pickerChanged();
}

void ProfilePhotoModel::setProfileController(ProfileStateController* profile) {
  if (_profile) disconnect(_profile, nullptr, this, nullptr);
  _profile = profile;
  if (_profile)
    connect(_profile, &ProfileStateController::stateChanged, this, &ProfilePhotoModel::refresh);
  refresh();
}

std::optional<QByteArray> ProfilePhotoModel::bytesToShow(
    const std::optional<QByteArray>& preview, const std::optional<UploadedPhoto>& lastUpload,
    const QString& profileAvatarUrl) {
  if (preview) return preview;
  if (lastUpload && lastUpload->url == profileAvatarUrl) return lastUpload->bytes;
  return std::nullopt;
}

QString ProfilePhotoModel::avatarUrl() const {
  return _profile ? _profile->state().avatarUrl() : QString();
}

std::optional<QByteArray> ProfilePhotoModel::shownBytes() const {
  return bytesToShow(_preview, _lastUpload, avatarUrl());
}

bool ProfilePhotoModel::hasPicture() const {
  return shownBytes().has_value() || !avatarUrl().isEmpty();
}

void ProfilePhotoModel::refresh() {
  const std::optional<QByteArray> bytes = shownBytes();
  // Decoded once per new set of bytes; what showed before stays until they are.
  if (bytes != _decodedFrom) {
    _decodedFrom = bytes;
    ++_decoding;
    if (bytes) {
      detach(decodeShown(*bytes, _decoding), QStringLiteral("ProfilePhotoModel.decode"));
    } else {
      _shownImage = QImage();
      _shownEncoded.clear();
    }
  }
  Q_EMIT changed();
}

QCoro::Task<> ProfilePhotoModel::decodeShown(QByteArray bytes, int generation) {
  const std::shared_ptr<bool> alive = _alive;
  // Off the UI thread and held to the image loader's caps, like any picture the page shows.
  QFuture<DecodedImage> decoding = QtConcurrent::run([bytes] {
    return decodeAtSlot(bytes, AvatarSpec::kOutputSide, ImageLoader::Limits{}.maxDecodeBytes);
  });
  const DecodedImage decoded = co_await decoding;
  if (!*alive || generation != _decoding) co_return;
  if (decoded.image.isNull()) {
    logWarning(QStringLiteral("[ProfilePhoto] The photo's bytes don't decode: ") + decoded.error);
  }
  // Bytes that don't decode leave the address (or the initial) showing.
  _shownImage = decoded.image;
  _shownEncoded = decoded.image.isNull() ? QByteArray() : bytes;
  Q_EMIT changed();
}

void ProfilePhotoModel::setBusy(bool busy) {
  if (busy == _busy) return;
  _busy = busy;
  Q_EMIT changed();
}

void ProfilePhotoModel::showError(const QString& text, std::exception_ptr cause) {
  Toasts::showErrorToast(this, text, cause);
}

void ProfilePhotoModel::pick() {
  if (_busy) return;
  detach(pickImage(), QStringLiteral("ProfilePhotoModel.pick"));
}

void ProfilePhotoModel::askRemoval() {
  if (_busy || !hasPicture()) return;
  _confirming = true;
  Q_EMIT changed();
}

void ProfilePhotoModel::cancelRemoval() {
  _confirming = false;
  Q_EMIT changed();
}

void ProfilePhotoModel::confirmRemoval() {
  _confirming = false;
  Q_EMIT changed();
  detach(removePhoto(), QStringLiteral("ProfilePhotoModel.remove"));
}

namespace {

// A read handed to a thread of its own and the one waiting for it on the UI thread. The waiter
// may give up first; the thread then finds nobody to tell and its result goes.
struct PickedRead {
  std::mutex mutex;
  std::optional<OutsideFile> file;
  bool abandoned = false;
  // Posted to (under the mutex) to resume the waiter on the UI thread.
  QObject* context = nullptr;
  std::coroutine_handle<> waiter;
  std::unique_ptr<TimerHandle> patience;

  void resumeWaiter() {
    if (auto handle = std::exchange(waiter, {})) handle.resume();
  }
};

}  // namespace

QCoro::Task<QByteArray> ProfilePhotoModel::readFile(QString path, Clock& clock,
                                                    std::function<OutsideFile(QString)> read) {
  if (!read) read = [](QString picked) { return readOutsideFile(picked, kMaxFileBytes); };
  auto handoff = std::make_shared<PickedRead>();
  QObject context;
  handoff->context = &context;
  // However this wait ends, the thread is told before the context goes, and the timer goes
  // here on its own thread (the thread may be the last to hold the handoff).
  const auto abandon = qScopeGuard([&handoff = *handoff] {
    handoff.patience.reset();
    const std::lock_guard lock(handoff.mutex);
    handoff.abandoned = true;
    handoff.context = nullptr;
  });
  // Not a pooled thread: the application's end waits for the global pool, and a file on a
  // stalled network mount can block any read of it for ever.
  std::thread([handoff, path, read = std::move(read)] {
    OutsideFile file = read(path);
    const std::lock_guard lock(handoff->mutex);
    handoff->file = std::move(file);
    if (handoff->abandoned || !handoff->context) return;
    QMetaObject::invokeMethod(
        handoff->context, [handoff] { handoff->resumeWaiter(); }, Qt::QueuedConnection);
  }).detach();
  struct Wait {
    PickedRead& handoff;
    Clock& clock;
    bool await_ready() {
      const std::lock_guard lock(handoff.mutex);
      return handoff.file.has_value();
    }
    void await_suspend(std::coroutine_handle<> handle) {
      handoff.waiter = handle;
      handoff.patience =
          clock.schedule(kReadPatience, [&handoff = handoff] { handoff.resumeWaiter(); });
    }
    void await_resume() {}
  };
  co_await Wait{*handoff, clock};
  std::optional<OutsideFile> file;
  {
    const std::lock_guard lock(handoff->mutex);
    file = std::exchange(handoff->file, std::nullopt);
  }
  if (!file) {
    throw std::runtime_error(QStringLiteral("%1 could not be read within %2 s")
                                 .arg(path)
                                 .arg(kReadPatience.count() / 1000)
                                 .toStdString());
  }
  if (!file->isRead()) throw std::runtime_error(file->problem.toStdString());
  if (file->bytes.isEmpty()) throw std::runtime_error("the file is empty");
  co_return std::move(file->bytes);
}

QCoro::Task<> ProfilePhotoModel::pickImage() {
  const std::shared_ptr<bool> alive = _alive;
  QImage image;
  try {
    if (!_picker) throw std::logic_error("no photo picker");
    auto picking = _picker->pick();
    const std::optional<QString> path = co_await std::move(picking);
    if (!path || !*alive) co_return;
    auto reading = readFile(*path);
    QByteArray bytes = co_await std::move(reading);
    if (!*alive) co_return;
    auto decoding = AvatarSpec::decodeSource(std::move(bytes));
    image = co_await std::move(decoding);
    if (!*alive) co_return;
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("Failed to pick a photo: ") + QString::fromUtf8(error.what()));
    if (*alive && _texts) showError(_texts->profileEditPhotoFailed(), nullptr);
    co_return;
  }
  auto cropping = AvatarCropScope::show(this, std::move(image));
  const std::optional<QByteArray> jpeg = co_await std::move(cropping);
  if (!jpeg || !*alive) co_return;
  Q_EMIT cropped();
  auto uploading = upload(*jpeg);
  co_await std::move(uploading);
}

QCoro::Task<> ProfilePhotoModel::upload(QByteArray jpeg) {
  if (!_profile) co_return;
  const std::shared_ptr<bool> alive = _alive;
  _preview = jpeg;
  _busy = true;
  refresh();
  try {
    // Every other view of the user shows the new photo too, from these bytes, from the moment
    // the profile names it.
    auto writing = _profile->writeAvatar(
        jpeg, [jpeg](const QString& url) { ImageLoader::instance().hold(url, jpeg); });
    co_await std::move(writing);
    if (!*alive) co_return;
    const QString url = avatarUrl();
    _lastUpload = url.isEmpty() ? std::nullopt : std::optional(UploadedPhoto{jpeg, url});
  } catch (const std::exception&) {
    if (*alive && _texts) showError(_texts->profileEditSaveFailed(), std::current_exception());
  }
  if (!*alive) co_return;
  _preview.reset();
  _busy = false;
  refresh();
}

QCoro::Task<> ProfilePhotoModel::removePhoto() {
  if (!_profile || _busy) co_return;
  const std::shared_ptr<bool> alive = _alive;
  setBusy(true);
  try {
    auto removing = _profile->removeAvatar();
    co_await std::move(removing);
    if (*alive) _lastUpload.reset();
  } catch (const std::exception&) {
    if (*alive && _texts) showError(_texts->profileEditSaveFailed(), std::current_exception());
  }
  if (!*alive) co_return;
  _busy = false;
  refresh();
}

RoundPhotoImage::RoundPhotoImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void RoundPhotoImage::setImage(const QImage& image) {
  if (image == _image) return;
  _image = image;
  Q_EMIT imageChanged();
  update();
}

void RoundPhotoImage::paint(QPainter* painter) {
  paintRoundPicture(painter, _image, boundingRect(), std::min(width(), height()) / 2);
}

}  // namespace lyrette
