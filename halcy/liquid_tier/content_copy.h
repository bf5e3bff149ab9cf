#pragma once

#include "halcy/liquid/glass_content_source.h"
#include "halcy/liquid_tier/content_copy_geometry.h"
#include "halcy/live/listenable.h"
#include "halcy/live/live_binding.h"

#include <QPointer>
#include <QQuickItem>
#include <QSGTextureProvider>

#include <memory>

namespace halcy {

// Inside a lifted lens, the control's content as seen through the glass: the content's snapshot
// (its capture, rendered again only when the content changes), enlarged band by band to match
// the glass's backdrop shrink and magnified slot by slot about each label's centre, or placed on
// the glyph grid where the snapshot recorded aligned glyphs, clipped to the lens. Drawn on the
// GPU scene graphs, where liquid glass runs; nothing on the software one.
class HalcyGlassContentCopy : public QQuickItem {
  Q_OBJECT

 public:
  HalcyGlassContentCopy(GlassContentSnapshot* snapshot,
                        std::shared_ptr<HalcyValueListenable<HalcyGlassCopyFrame>> frame,
                        QQuickItem* parent = nullptr);
  ~HalcyGlassContentCopy() override;

  const HalcyGlassCopyFrame& copyFrame() const { return _frame; }
  double grow() const { return _frame.grow; }
  // Magnification last drawn (after the glyph tracker's snapping).
  double drawnMagnification() const { return _drawnMagnification; }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void followTexture(QSGTextureProvider* provider);

  QPointer<GlassContentSnapshot> _snapshot;
  // Render thread: the capture whose new renders repaint the copy.
  QPointer<QSGTextureProvider> _followed;
  std::shared_ptr<HalcyValueListenable<HalcyGlassCopyFrame>> _source;
  HalcyLiveBinding _binding;
  HalcyGlassCopyFrame _frame;
  std::unique_ptr<HalcyGlyphTracker> _glyphs;
  double _drawnMagnification = 1;
};

}  // namespace halcy
