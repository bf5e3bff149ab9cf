#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace halcy {

// After a window's first frame, draws once, off its visible area, what a menu, a sheet and a
// flight draw first (flat glass with its clip, shadow and rows; an opening menu's fading rows
// and glyph; a rising shadow; a backdrop blur; a layer's picture; rounded and faded fills), one
// piece a frame while the window is idle (it has drawn nothing for a moment), so that the first
// menu of a run does not wait for the GPU driver to compile their programs. On the software scene
// graph, which compiles nothing, it draws nothing.
class HalcyFirstDrawWarmup : public QObject {
  Q_OBJECT

 public:
  // The window's warm-up, made once; none when the window has none.
  static HalcyFirstDrawWarmup* install(QQuickWindow* window);
  static HalcyFirstDrawWarmup* of(const QQuickWindow* window);
  ~HalcyFirstDrawWarmup() override;

  // The pieces in the order they are drawn.
  static QStringList pieceNames();
  // The pieces that have reached a swapped frame, in order.
  const QStringList& drawn() const { return _drawn; }
  // Frames the window had swapped when the first piece was mounted; -1 until then.
  int firstMountFrame() const { return _firstMountFrame; }
  bool finished() const { return _finished; }

 Q_SIGNALS:
  void finishedChanged();

 private:
  explicit HalcyFirstDrawWarmup(QQuickWindow* window);
  void swapped();
  void mountNext();
  void finish();

  QPointer<QQuickWindow> _window;
  // Off the visible area, holding the piece being drawn.
  QPointer<QQuickItem> _root;
  int _frames = 0;
  int _next = 0;
  bool _mounted = false;
  int _mountedAtFrame = 0;
  int _firstMountFrame = -1;
  bool _finished = false;
  QStringList _drawn;
  // Runs out once the window has drawn nothing for a while.
  QTimer _quiet;
  // Since the window first could have taken the next piece.
  QElapsedTimer _waiting;
};

}  // namespace halcy
