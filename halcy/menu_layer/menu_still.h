#pragma once

#include "menu_layer_view.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

#include <memory>

namespace halcy {

// A menu held open at one motion time over its own motion, for the view gallery and pixel
// probes: the item is the overlay, the source a rect in it. Time only moves when `time` is
// set (later times advance the motion; an earlier one starts it again from the open).
//
// entries: [{ title, subtitle, icon, destructive, state: "on" | "mixed" | "off", enabled },
//           { section: "Title", items: [ ... ] }, ...]
class HalcyMenuStill : public QQuickItem, public HalcyMenuLayerHost {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY entriesChanged)
  Q_PROPERTY(QRectF sourceRect READ sourceRect WRITE setSourceRect NOTIFY sourceRectChanged)
  Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)
  Q_PROPERTY(int highlightRow READ highlightRow WRITE setHighlightRow NOTIFY highlightRowChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
  Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY glyphChanged)
  // A context menu's lifted preview, in the still's coordinates: the menu opens beside it and
  // grows from its source as one blob. Empty: a menu growing out of its source button.
  Q_PROPERTY(QRectF previewRect READ previewRect WRITE setPreviewRect NOTIFY previewRectChanged)

 public:
  explicit HalcyMenuStill(QQuickItem* parent = nullptr);
  ~HalcyMenuStill() override;

  QVariantList entries() const { return _entries; }
  void setEntries(const QVariantList& entries);
  QRectF sourceRect() const { return _sourceRect; }
  void setSourceRect(const QRectF& rect);
  double time() const { return _time; }
  void setTime(double time);
  int highlightRow() const { return _highlightRow; }
  void setHighlightRow(int row);
  bool dark() const { return _dark; }
  void setDark(bool dark);
  QString glyph() const { return _glyph; }
  void setGlyph(const QString& glyph);
  QRectF previewRect() const { return _previewRect; }
  void setPreviewRect(const QRectF& rect);

  HalcyMenuLayerView* layer() const { return _layer; }

  HalcyMenuMotion* menuMotion() override { return _motion.get(); }
  const HalcyMenuAppearance& menuStyle() override;
  QString menuGlyph() override { return _glyph; }
  // Or the source's own look, an item (the layer draws a copy of it).
  void setLook(QQuickItem* look);
  QVariant menuGlyphItem() override {
    return _look ? QVariant::fromValue(static_cast<QObject*>(_look.data())) : QVariant();
  }
  void menuPointerDown(const Pointer& pointer) override;
  void menuPointerMove(const Pointer& pointer) override;
  void menuPointerUp(const Pointer& pointer) override;
  void menuPointerCancel(const Pointer& pointer) override;
  void menuCommand(const Command& command) override;
  void menuWake() override;

 Q_SIGNALS:
  void entriesChanged();
  void sourceRectChanged();
  void timeChanged();
  void highlightRowChanged();
  void darkChanged();
  void glyphChanged();
  void previewRectChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void restart();
  void moved();

  QVariantList _entries;
  HalcyMenuEntries _menu;
  QRectF _sourceRect{20, 20, 44, 44};
  QRectF _previewRect;
  double _time = 0;
  int _highlightRow = -1;
  bool _dark = false;
  QString _glyph;
  QPointer<QQuickItem> _look;
  std::unique_ptr<HalcyMenuMotion> _motion;
  HalcyMenuLayerView* _layer;
};

}  // namespace halcy
