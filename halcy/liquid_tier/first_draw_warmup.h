#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace halcy {

class GpuGeometryRenderer;

// After a window's first frame, draws once, off its visible area, what a menu, a sheet and a
// flight draw first (flat glass with its clip, shadow and rows; an opening menu's fading rows
// and glyph; a rising shadow; a backdrop blur; a layer's picture; rounded and faded fills), one
// piece a frame while the window is idle (it has drawn nothing for a moment), so that the first
// menu of a run does not wait for the GPU driver to compile their programs. On the software scene
// graph, which compiles nothing, it draws nothing.
//
// Liquid glass is warmed the same way once it can be drawn (warmLiquid): every pipeline and
// final-pass program of the renderer, then liquid menus as they open and rest (a menu growing
// out of its button, a context menu beside its preview over a scrim), on the window's outermost
// glass plane where it has one, so that their captures draw the real page as a first menu's do;
// what comes after them (the flat pieces left, the renderer's programs) waits for the window to
// be idle for the programs' while (setProgramIdle).
class HalcyFirstDrawWarmup : public QObject {
  Q_OBJECT

 public:
  // The window's warm-up, made once; none when the window has none.
  static HalcyFirstDrawWarmup* install(QQuickWindow* window);
  static HalcyFirstDrawWarmup* of(const QQuickWindow* window);
  ~HalcyFirstDrawWarmup() override;

  // The pieces in the order they are drawn, and those of liquid glass, drawn ahead of the flat
  // ones not yet drawn once queued.
  static QStringList pieceNames();
  static QStringList liquidPieceNames();
  // The pieces that have reached a swapped frame, in order.
  const QStringList& drawn() const { return _drawn; }
  // Frames the window had swapped when the first piece was mounted; -1 until then.
  int firstMountFrame() const { return _firstMountFrame; }
  bool finished() const { return _finished; }

  // Queues liquid glass's pieces, drawn with the renderer (which is disposed after them);
  // finished runs once they have reached the screen, or at once on the software scene graph.
  void warmLiquid(std::shared_ptr<GpuGeometryRenderer> renderer,
                  std::function<void(std::optional<QString>)> finished);
  // How long the window must have been idle before each of the renderer's pipelines and each
  // piece after liquid glass's menus; a second by default.
  void setProgramIdle(std::chrono::milliseconds idle) { _idle.setInterval(idle); }

 Q_SIGNALS:
  void finishedChanged();

 private:
  explicit HalcyFirstDrawWarmup(QQuickWindow* window);
  void swapped();
  void mountNext();
  void finish();
  void liquidDrawn();
  void startPrograms();
  static int programsPiece();

  QPointer<QQuickWindow> _window;
  // Off the visible area, holding the piece being drawn.
  QPointer<QQuickItem> _root;
  int _frames = 0;
  // The pieces to draw, by their place in pieceNames() + liquidPieceNames(), and the next one.
  std::vector<int> _queue;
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
  // Liquid glass: queued, its renderer, and who waits for its pieces.
  bool _liquid = false;
  bool _programsRunning = false;
  std::shared_ptr<GpuGeometryRenderer> _renderer;
  std::vector<std::function<void(std::optional<QString>)>> _liquidWaiting;
  // The renderer's programs' next step, taken once the window has been idle for a while.
  std::function<void()> _paced;
  QTimer _idle;
};

}  // namespace halcy
