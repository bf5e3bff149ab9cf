#pragma once

#include "core/widgets/states/themed_painted_item.h"
#include "features/invites/screen/qr_grid.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lyrette {

struct AppPaper;

// An invite link as a QR code: near-black ink on white paper in both themes (the light theme
// adds a thin border), modules as dots merged into vertical capsules, three rounded eyes, and
// for a letter invite a hole with the letter's ink disc. Paints the largest square of its box,
// at most 320 px; a link no QR version holds paints nothing (`encoded` false).
class InviteQrCode : public ThemedPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString data READ data WRITE setData NOTIFY dataChanged)
  Q_PROPERTY(bool hasLetter READ hasLetter WRITE setHasLetter NOTIFY hasLetterChanged)
  // The letter's vibe by name; empty for the default ink.
  Q_PROPERTY(QString vibe READ vibe WRITE setVibe NOTIFY vibeChanged)
  Q_PROPERTY(bool encoded READ encoded NOTIFY dataChanged)
  Q_PROPERTY(double clearance READ clearance NOTIFY gridChanged)

 public:
  static constexpr double maximumSide = 320;
  static constexpr double paperRadius = 24;

  explicit InviteQrCode(QQuickItem* parent = nullptr);

  QString data() const { return _data; }
  void setData(const QString& data);
  bool hasLetter() const { return _hasLetter; }
  void setHasLetter(bool hasLetter);
  QString vibe() const { return _vibe; }
  void setVibe(const QString& vibe);
  bool encoded() const { return _symbol.has_value(); }
  double clearance() const { return grid().clearance(); }

  // The grid for the current box (a default one without a symbol).
  QrGrid grid() const;
  double side() const;
  void paint(QPainter* painter) override;
  // The paper's outline in a square of `side`: the app's rounded superellipse.
  static QPainterPath paperOutline(const QRectF& square);
  // Paints a code into a square of `side` on the paper; tests and the painted item share it.
  static void draw(QPainter& painter, const AppPaper& paper, const std::optional<QrSymbol>& symbol,
                   double side, bool hasLetter, const QString& vibe);

 Q_SIGNALS:
  void dataChanged();
  void hasLetterChanged();
  void vibeChanged();
  void gridChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QString _data;
  bool _hasLetter = false;
  QString _vibe;
  std::optional<QrSymbol> _symbol;
};

}  // namespace lyrette
