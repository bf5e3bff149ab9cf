#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QQuickItem>

#include <functional>
#include <optional>

namespace lyrette {

// One showing of the crop page: the picture it crops and, once, its answer (the JPEG, or none
// when the user left without "Done").
class AvatarCropRequest : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the photo flow")

 public:
  explicit AvatarCropRequest(QImage image, QObject* parent = nullptr)
      : QObject(parent), _image(std::move(image)) {}
  // A request that goes unanswered (its scope went) answers none, so no one waits for ever.
  ~AvatarCropRequest() override;

  const QImage& image() const { return _image; }
  bool answered() const { return _answered; }
  bool dying() const { return _dying; }
  const std::optional<QByteArray>& result() const { return _result; }
  // Only the first answer counts.
  void answer(std::optional<QByteArray> jpeg);
  // The page's image is dropped with it, so the picture does not outlive the page.
  void releaseImage() { _image = QImage(); }

 Q_SIGNALS:
  void finished();

 private:
  QImage _image;
  bool _answered = false;
  bool _dying = false;
  std::optional<QByteArray> _result;
};

// Where the crop page is shown: the root navigator's owner fills `present`, which pushes the
// page for a request; the photo flow finds the nearest scope above it.
class AvatarCropScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  using Presenter = std::function<void(AvatarCropRequest* request)>;
  using QQuickItem::QQuickItem;

  void setPresenter(Presenter presenter) { _presenter = std::move(presenter); }

  // Shows the crop page over the whole window and waits for it to close: the JPEG bytes, or
  // none when the user left it. Throws std::logic_error without a scope above context.
  static QCoro::Task<std::optional<QByteArray>> show(const QQuickItem* context, QImage image);

 private:
  Presenter _presenter;
};

}  // namespace lyrette
