#pragma once

// The content under a lens, captured for its magnified copy: `GlassContentSource` wraps the
// content and, while it captures, keeps a `GlassContentSnapshot` of it up to date: the content's
// pixels as a texture of the scene graph (rendered again only when the content changed) and one
// record per glyph run inside it, so that a copy can align with the glyphs.
//
// How a reader (a lens's content copy) uses it:
//   - GUI thread: keep one `GlassContentSnapshot` per glass host (it outlives rebuilds), hand it to
//     the source (`setSnapshot`), listen to `changed()` for new glyph records, size or holder,
//     and read `size()`, `devicePixelRatio()`, `glyphs()`, `aligned()`.
//   - Render thread, in the reader's updatePaintNode: `textureProvider()` (null while nothing was
//     captured) gives the capture's texture, `(0, 0)–size()` of the content at
//     `devicePixelRatio()`, top row first; its `textureChanged()` fires after every new render.
//     `paint` makes or updates a node drawing the whole capture at `(0, 0)–size()`.

#include "halcy/live/content_slot.h"
#include "halcy/live/live_binding.h"

#include <QtQml/qqmlregistration.h>
#include <QMatrix4x4>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>

#include <atomic>
#include <vector>

class QSGNode;
class QSGTextureProvider;

namespace halcy {

class GlassContentSource;
class GlassContentTextureProvider;

// A glyph run painted inside a capture.
struct GlassGlyphRecord {
  // The run is drawn aligned to the pixel grid.
  bool aligned = false;
  QSizeF size;
  // From the run's coordinates to the capturing source's.
  QMatrix4x4 transform;
  bool operator==(const GlassGlyphRecord&) const = default;
};

class GlassContentSnapshot : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit GlassContentSnapshot(QObject* parent = nullptr);
  ~GlassContentSnapshot() override;

  // A glyph item reports a run it draws: appended to the innermost running capture (its
  // transform to the capturing source, times glyphMatrix); nothing outside a capture.
  static void noteGlyphs(const QQuickItem* glyphs, const QMatrix4x4& glyphMatrix, QSizeF size,
                         bool aligned);

  QSizeF size() const { return _size; }
  double devicePixelRatio() const { return _dpr; }
  const std::vector<GlassGlyphRecord>& glyphs() const { return _glyphs; }
  // Whether any glyph run is drawn aligned.
  bool aligned() const;
  // Whether it holds a captured picture of the content.
  bool hasImage() const { return !_holder.isNull(); }

  // Render thread (a reader's updatePaintNode): the capture's texture, or null.
  QSGTextureProvider* textureProvider() const;
  // Render thread: old (a node this made, or null) updated to draw the whole capture into
  // (0, 0)–size(); null, deleting old, when there is nothing to draw.
  QSGNode* paint(QSGNode* old, QQuickWindow* window) const;

  // Takes other's picture, size and records; other keeps its size and nothing else.
  void adopt(GlassContentSnapshot& other);

 Q_SIGNALS:
  // A capture or a release changed the size, the records or the picture it holds.
  void changed();

 private:
  friend class GlassContentSource;
  void capture(GlassContentSource* holder, QSizeF size, std::vector<GlassGlyphRecord> glyphs,
               double dpr);
  // Drops the picture and the records.
  void release();

  QPointer<GlassContentSource> _holder;
  QSizeF _size{0, 0};
  double _dpr = 1;
  std::vector<GlassGlyphRecord> _glyphs;
};

// Wraps its content (QML children, or `setChild`); while `capture` is on it records the content
// into its snapshot on every frame the content changes, and the content shows as always.
class GlassContentSource : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQmlListProperty<QObject> content READ content CONSTANT)
  Q_PROPERTY(bool capture READ capture WRITE setCapture NOTIFY captureChanged)
  Q_PROPERTY(
      halcy::GlassContentSnapshot* snapshot READ snapshot WRITE setSnapshot NOTIFY snapshotChanged)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  explicit GlassContentSource(QQuickItem* parent = nullptr);
  ~GlassContentSource() override;

  QQmlListProperty<QObject> content() { return _slot.data(); }
  QQuickItem* contentItem() const { return _slot.item(); }
  // Moves child into the content item.
  void setChild(QQuickItem* child);

  bool capture() const { return _capture; }
  void setCapture(bool capture);
  GlassContentSnapshot* snapshot() const { return _snapshot; }
  // A new snapshot adopts what the current one holds.
  void setSnapshot(GlassContentSnapshot* snapshot);
  // The glass host's change listenable: each change captures again while capturing.
  void setSource(HalcyListenable* source);

  // Records the glyph runs inside the content now and updates the snapshot (GUI thread).
  void captureNow();
  // Times the content's texture was rendered (render thread counts; any thread reads).
  int renderCount() const { return _renders.load(); }

  bool isTextureProvider() const override { return true; }
  QSGTextureProvider* textureProvider() const override;

 Q_SIGNALS:
  void captureChanged();
  void snapshotChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void releaseResources() override;

 private Q_SLOTS:
  void invalidateSceneGraph();

 private:
  friend class GlassContentSnapshot;
  class CaptureNode;
  void collectGlyphs(QQuickItem* item);
  void followFrames(bool follow);
  void referenceContent(bool reference);
  void scheduleCleanup();

  HalcyContentSlot _slot;
  bool _capture = false;
  QPointer<GlassContentSnapshot> _snapshot;
  HalcyLiveBinding _binding;
  HalcyListenable* _source = nullptr;
  QMetaObject::Connection _frames;
  QPointer<QQuickItem> _referenced;
  double _dpr = 0;
  // Render thread.
  mutable GlassContentTextureProvider* _provider = nullptr;
  std::atomic<int> _renders{0};
};

}  // namespace halcy
