#pragma once

#include <QRectF>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

class QSGLayer;
class QSGNode;
class QSGRenderContext;
class QSGTexture;

namespace halcy {

// One capture of a backdrop on the render thread, shared by every glass quad that reads it under
// one key: it covers the union of what they ask for and is rendered at most once per frame.
class BackdropCapture {
 public:
  static std::shared_ptr<BackdropCapture> forKey(const void* key, QSGRenderContext* context,
                                                 const QSGNode* backdrop);

  // A reader that goes hands its capture back. The last reader's capture is kept for a reader of
  // the same backdrop made in its place in the same frame (glass rebuilt, as a menu's outline
  // turns from boxes to a field), which would otherwise capture the whole backdrop anew. It is
  // matched by backdrop, not key: a layer reading alone is keyed by its own address, which its
  // replacement does not share. It is dropped at the next update of a capture in that context,
  // when another is kept, or when the context goes.
  static void release(std::shared_ptr<BackdropCapture> capture, QSGRenderContext* context);

  explicit BackdropCapture(QSGRenderContext* context);
  ~BackdropCapture();

  // What one reader needs, in the backdrop's coordinates.
  void request(const void* reader, QSGNode* backdrop, const QRectF& rect, double dpr);
  void withdraw(const void* reader) { _requests.erase(reader); }

  // Fits the capture to every request, in buckets of 64 device px, and renders it when anything
  // under the backdrop changed; returns the captured rectangle. A capture that still covers
  // every request keeps its rectangle until it renders for a change under it: glass growing or
  // moving within it (a menu opening) would otherwise render the whole backdrop again at every
  // bucket it crosses. One that no longer covers them takes them in as well.
  QRectF update();
  QSGTexture* texture() const;
  // Counts the renders of the capture, so that a reader knows when to blur it again.
  int generation() const { return _generation; }

 private:
  // Each window renders on its own thread, with its own context: a capture is shared only
  // within one, since a key's address may come back in another window while the first
  // window's capture still lives.
  struct Registry {
    std::mutex mutex;
    std::map<std::pair<const void*, QSGRenderContext*>, std::weak_ptr<BackdropCapture>> captures;
    std::map<QSGRenderContext*, std::shared_ptr<BackdropCapture>> kept;
    std::set<QSGRenderContext*> watched;
  };
  static Registry& registry();
  // A frame that drew glass without taking up the kept capture has no use for it.
  void dropKept();

  QSGRenderContext* _context;
  QSGLayer* _layer;
  QSGNode* _backdrop = nullptr;
  std::map<const void*, QRectF> _requests;
  double _dpr = 1;
  int _generation = 0;
  // The rectangle captured, at the pixel ratio it was fitted for.
  QRectF _rect;
  double _fitted = 0;
  // The layer will render at its next update (something under it or its rectangle changed).
  bool _due = true;
};

}  // namespace halcy
