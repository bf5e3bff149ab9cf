#include "halcy/liquid_tier/first_draw_warmup.h"

#include "halcy/glass/backdrop_blur.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/liquid/glass_matte_backend.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/gpu_geometry_renderer.h"
#include "halcy/liquid/liquid_probe.h"
#include "halcy/live/first_content.h"
#include "halcy/menu_layer/menu_faces.h"
#include "halcy/menu_layer/menu_still.h"

#include <QtQuick/private/qquickrectangle_p.h>
#include <QtQuick/private/qquickshadereffectsource_p.h>
#include <QtQuick/private/qquicktext_p.h>
#include <QPainter>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <numeric>

namespace halcy {

namespace {

constexpr char kProperty[] = "_halcyFirstDrawWarmup";
// Far enough left that nothing of a piece, shadows included, reaches the window.
constexpr double kAway = -8192;
// The window counts as idle once it has drawn no frame for this long: a piece's compiling then
// delays no frame the app has asked for (a start's filled rows, an animation).
constexpr int kQuietMs = 150;
// A window that never rests still gets its pieces, one at most this often.
constexpr int kLongestWaitMs = 1000;

// A menu held open: its flat glass (fills, spots and the stencil clip of its shape), its
// shadow picture and its rows' picture.
void mountMenu(QQuickItem* root) {
  auto* menu = new HalcyMenuStill(root);
  menu->setSize({400, 360});
  menu->setEntries({QVariantMap{{"title", QStringLiteral("Reply")}},
                    QVariantMap{{"title", QStringLiteral("Report")}, {"destructive", true}}});
  menu->setSourceRect({20, 20, 44, 44});
  menu->setTime(1);
  // Well into its open, where the rows and the shadow show.
  menu->setTime(1.6);
}

QQuickRectangle* fill(QQuickItem* parent, QColor color, double radius) {
  auto* rect = new QQuickRectangle(parent);
  rect->setSize({48, 48});
  rect->setColor(color);
  rect->setRadius(radius);
  return rect;
}

// A sheet's frosted card: the backdrop rendered into a layer, blurred in two passes.
void mountBlur(QQuickItem* root) {
  QQuickRectangle* behind = fill(root, QColor(58, 110, 165), 0);
  auto* blur = new HalcyBackdropBlur(root);
  blur->setSize({40, 40});
  blur->setPosition({4, 4});
  blur->setRadius(10);
  blur->setSigma(4);
  blur->setColor(QColor(255, 255, 255, 90));
  blur->setBackdrop(behind);
}

// A row as the app paints one: a picture of its own, with text, and a text item of its own.
class PaintedRow : public QQuickPaintedItem {
 public:
  explicit PaintedRow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setSize({300, 72});
    auto* text = new QQuickText(this);
    text->setText(QStringLiteral("12:04"));
    text->setPosition({240, 24});
  }
  void paint(QPainter* painter) override {
    painter->fillRect(boundingRect(), QColor(250, 250, 252));
    painter->setPen(QColor(20, 20, 30));
    painter->drawText(boundingRect().adjusted(16, 0, 0, 0), Qt::AlignVCenter,
                      QStringLiteral("Ada"));
  }
};

// A context menu's lifted preview as the region lifts it: its shadow rising, its surface and a
// smooth live picture of a row, which draws the row's own programs into the picture's layer.
void mountPreview(QQuickItem* parent, const QRectF& rect) {
  auto* shadow = new HalcyMenuMovingShadow(parent);
  shadow->setSize({rect.right() + 48, rect.bottom() + 48});
  shadow->show(HalcyRoundedRect::fromRect(rect, 14), 0.5,
               HalcyBoxShadow{QColor(0, 0, 0, 60), {0, 8}, 24, 0});
  QQuickRectangle* surface = fill(parent, QColor(242, 242, 242), 14);
  surface->setAntialiasing(true);
  surface->setPosition(rect.topLeft());
  surface->setSize(rect.size());
  auto* row = new PaintedRow(parent);
  row->setVisible(false);
  auto* picture = new QQuickShaderEffectSource(parent);
  picture->setSourceItem(row);
  picture->setLive(true);
  picture->setSmooth(true);
  picture->setPosition(rect.topLeft());
  picture->setSize(rect.size());
}

// A flight's lifted preview: a live picture of a view, its shadow rising (a picture drawn
// translucent), a rounded card and a faded scrim.
void mountFlight(QQuickItem* root) {
  QQuickRectangle* view = fill(root, QColor(30, 140, 60), 0);
  auto* picture = new QQuickShaderEffectSource(root);
  picture->setSourceItem(view);
  picture->setLive(true);
  picture->setHideSource(true);
  picture->setSize({48, 48});
  picture->setPosition({56, 0});
  QQuickRectangle* card = fill(root, QColor(242, 242, 242), 14);
  card->setPosition({112, 0});
  card->setAntialiasing(true);
  QQuickRectangle* scrim = fill(root, Qt::black, 0);
  scrim->setPosition({168, 0});
  scrim->setOpacity(0.2);
  auto* shadow = new HalcyMenuMovingShadow(root);
  shadow->setSize({96, 96});
  shadow->setPosition({224, 0});
  shadow->show(HalcyRoundedRect::fromRect({16, 16, 48, 48}, 14), 0.5,
               HalcyBoxShadow{QColor(0, 0, 0, 60), {0, 8}, 24, 0});
  mountPreview(root, {0, 120, 300, 72});
}

// A menu early in its open, as its first frames draw it: the glyph of its source fading out and
// the blurred rows fading in under the menu's clip, a translucent picture the driver compiles
// apart from the opaque one. Mesa's software rasteriser also compiles apart for textures a power
// of two pixels long, so these rows are not, in either side, as most are.
void mountOpeningMenu(QQuickItem* root) {
  auto* menu = new HalcyMenuStill(root);
  menu->setSize({400, 360});
  menu->setEntries({QVariantMap{{"title", QStringLiteral("Reply")}},
                    QVariantMap{{"title", QStringLiteral("Pin")}},
                    QVariantMap{{"title", QStringLiteral("Report")}, {"destructive", true}}});
  menu->setSourceRect({20, 20, 44, 44});
  menu->setGlyph(QStringLiteral("more_horiz"));
  menu->setTime(0.05);
}

// Liquid glass reads a plane: the window's outermost one (the app's overlay reads the page), so
// that the capture draws what a first menu's capture draws; in a window without one, a plane of
// the piece's own over a page of rows, texts and rounded cards.
QQuickItem* liquidRoot(QQuickItem* root) {
  QQuickWindow* window = root->window();
  GlassPlane* plane =
      window ? window->contentItem()->findChild<GlassPlane*>(QString(), Qt::FindChildrenRecursively)
             : nullptr;
  if (plane && plane->backdrop()) {
    auto* piece = new QQuickItem(plane);
    piece->setPosition({kAway, kAway});
    piece->setEnabled(false);
    // The piece goes with the warm-up's root.
    QObject::connect(root, &QObject::destroyed, piece, [piece] { delete piece; });
    return piece;
  }
  auto* scope = new HalcyGlassScope(root);
  scope->setPainter(GlassBuiltInPainter().copyWith(HalcyGlassTier::liquid));
  auto* own = new GlassPlane(scope);
  own->setSize({400, 360});
  auto* page = new QQuickItem(own);
  page->setSize({400, 360});
  fill(page, QColor(58, 110, 165), 0)->setSize({400, 360});
  auto* card = fill(page, QColor(242, 242, 242), 14);
  card->setAntialiasing(true);
  card->setPosition({24, 96});
  new PaintedRow(page);
  own->setBackdrop(page);
  auto* piece = new QQuickItem(own);
  piece->setSize({400, 360});
  return piece;
}

QVariantList liquidEntries() {
  return {QVariantMap{{"title", QStringLiteral("Reply")}},
          QVariantMap{{"title", QStringLiteral("Pin")}},
          QVariantMap{{"title", QStringLiteral("Report")}, {"destructive", true}}};
}

// A menu growing out of its button on liquid glass, at a time of its open.
void mountLiquidMenu(QQuickItem* root, double time) {
  auto* menu = new HalcyMenuStill(liquidRoot(root));
  menu->setSize({400, 360});
  menu->setEntries(liquidEntries());
  menu->setSourceRect({20, 20, 44, 44});
  menu->setGlyph(QStringLiteral("more_horiz"));
  menu->setTime(time);
}

// A context menu beside its lifted preview on liquid glass: the glass bends the scrim and the
// preview's picture under it, composed over the plane's capture.
void mountLiquidContextMenu(QQuickItem* root, double time) {
  QQuickItem* piece = liquidRoot(root);
  QQuickRectangle* scrim = fill(piece, Qt::black, 0);
  scrim->setSize({400, 360});
  scrim->setOpacity(0.2);
  auto* preview = new QQuickItem(piece);
  preview->setSize({400, 360});
  mountPreview(preview, {20, 20, 300, 72});
  auto* menu = new HalcyMenuStill(piece);
  menu->setSize({400, 360});
  menu->setEntries(liquidEntries());
  menu->setSourceRect({20, 20, 300, 72});
  menu->setPreviewRect({20, 20, 300, 72});
  menu->setTime(time);
}

struct Piece {
  const char* name;
  void (*mount)(QQuickItem* root);
};

const Piece kPieces[] = {{"menu", mountMenu},
                         {"opening menu", mountOpeningMenu},
                         {"blur", mountBlur},
                         {"flight", mountFlight}};

// Liquid glass, once it can be drawn, goes ahead of the flat pieces not yet drawn: first liquid
// menus as a first menu draws them, one a frame, so that a click waits for one at most; a
// context menu (a row's, the first most users open) early in its open and at rest, then a menu
// growing out of its button early in its open (the button's blob beside the menu's), fusing with
// it (a sampled field), and at rest. Then the renderer's programs: their first frame draws the
// matte renderer's five pipelines, the rest of its final-pass programs follow in the background,
// one each time the window has been idle for kProgramIdleMs: no first menu needs them, so they
// never delay one.
const Piece kLiquidPieces[] = {
    {"liquid context menu opening", [](QQuickItem* root) { mountLiquidContextMenu(root, 0.05); }},
    {"liquid context menu", [](QQuickItem* root) { mountLiquidContextMenu(root, 1.6); }},
    {"liquid menu opening", [](QQuickItem* root) { mountLiquidMenu(root, 0.05); }},
    {"liquid menu fusing", [](QQuickItem* root) { mountLiquidMenu(root, 0.12); }},
    {"liquid menu", [](QQuickItem* root) { mountLiquidMenu(root, 1.6); }}};
constexpr char kLiquidPrograms[] = "liquid programs";
constexpr int kProgramIdleMs = 1000;

bool compilesPrograms(const QQuickWindow* window) {
  return window && QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
}

}  // namespace

HalcyFirstDrawWarmup::HalcyFirstDrawWarmup(QQuickWindow* window)
    : QObject(window), _window(window), _queue(std::size(kPieces)) {
  std::iota(_queue.begin(), _queue.end(), 0);
  window->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  // The render thread may swap more than once before the queued call runs; each is a frame.
  connect(
      window, &QQuickWindow::frameSwapped, this, [this] { swapped(); }, Qt::QueuedConnection);
  _quiet.setSingleShot(true);
  _quiet.setInterval(kQuietMs);
  connect(&_quiet, &QTimer::timeout, this, [this] { mountNext(); });
  _idle.setSingleShot(true);
  _idle.setInterval(kProgramIdleMs);
  connect(&_idle, &QTimer::timeout, this, [this] {
    if (auto next = std::exchange(_paced, nullptr)) next();
  });
  connect(HalcyFirstContent::of(window), &HalcyFirstContent::shownChanged, this, [this] {
    if (!_finished && _frames > 0 && !_mounted) _quiet.start();
  });
}

HalcyFirstDrawWarmup::~HalcyFirstDrawWarmup() {
  delete _root.data();
  liquidDrawn();
}

HalcyFirstDrawWarmup* HalcyFirstDrawWarmup::install(QQuickWindow* window) {
  if (!window) return nullptr;
  if (HalcyFirstDrawWarmup* existing = of(window)) return existing;
  return new HalcyFirstDrawWarmup(window);
}

HalcyFirstDrawWarmup* HalcyFirstDrawWarmup::of(const QQuickWindow* window) {
  return window ? qobject_cast<HalcyFirstDrawWarmup*>(window->property(kProperty).value<QObject*>())
                : nullptr;
}

QStringList HalcyFirstDrawWarmup::pieceNames() {
  QStringList names;
  for (const Piece& piece : kPieces) names << QString::fromLatin1(piece.name);
  return names;
}

QStringList HalcyFirstDrawWarmup::liquidPieceNames() {
  QStringList names;
  for (const Piece& piece : kLiquidPieces) names << QString::fromLatin1(piece.name);
  return names << QString::fromLatin1(kLiquidPrograms);
}

void HalcyFirstDrawWarmup::warmLiquid(std::shared_ptr<GpuGeometryRenderer> renderer,
                                      std::function<void(std::optional<QString>)> finished) {
  if (finished) _liquidWaiting.push_back(std::move(finished));
  if (_liquid) return;
  if (!_window || !compilesPrograms(_window)) {
    liquidDrawn();
    return;
  }
  _liquid = true;
  _renderer = std::move(renderer);
  // Ahead of the flat pieces still to come.
  std::vector<int> liquid(static_cast<std::size_t>(liquidPieceNames().size()));
  std::iota(liquid.begin(), liquid.end(), static_cast<int>(std::size(kPieces)));
  _queue.insert(_queue.begin() + _next, liquid.begin(), liquid.end());
  if (!_finished) return;
  // The first pieces went: the liquid ones follow frames as they did.
  _finished = false;
  connect(
      _window, &QQuickWindow::frameSwapped, this, [this] { swapped(); }, Qt::QueuedConnection);
  _window->update();
}

void HalcyFirstDrawWarmup::swapped() {
  if (_finished || !_window) return;
  ++_frames;
  if (!compilesPrograms(_window)) {
    finish();
    return;
  }
  // The renderer's next program waits for the window to be idle: every frame starts it again.
  if (_paced) _idle.start();
  if (_mounted) {
    // The frame that synchronised the piece is the one after its mount.
    if (_frames <= _mountedAtFrame) return;
    _mounted = false;
    // The renderer's programs are drawn once the last of them is.
    const int drawn = _queue[static_cast<std::size_t>(_next - 1)];
    if (drawn != programsPiece()) _drawn << (pieceNames() + liquidPieceNames())[drawn];
    delete _root.data();
  }
  if (_next >= static_cast<int>(_queue.size())) {
    if (!_programsRunning) finish();
    return;
  }
  // The next piece waits for the window's first content, then for the window to rest: every
  // frame starts the wait again.
  if (!HalcyFirstContent::of(_window)->shown()) return;
  // Once liquid glass's menus are drawn, what is left no first menu of the window needs: it waits
  // until the window has been idle as long as the renderer's programs do, however long that
  // takes, so that it does not meet a click.
  const int next = _queue[static_cast<std::size_t>(_next)];
  const int flat = static_cast<int>(std::size(kPieces));
  if (_liquid && (next < flat || next == programsPiece())) {
    _quiet.start(_idle.interval());
    return;
  }
  if (!_waiting.isValid()) _waiting.start();
  if (_waiting.elapsed() >= kLongestWaitMs) {
    QTimer::singleShot(0, this, [this] { mountNext(); });
    return;
  }
  _quiet.start(kQuietMs);
}

void HalcyFirstDrawWarmup::mountNext() {
  if (_finished || !_window || _mounted) return;
  _quiet.stop();
  _waiting.invalidate();
  auto* root = new QQuickItem(_window->contentItem());
  root->setPosition({kAway, kAway});
  root->setEnabled(false);
  _root = root;
  const int flat = static_cast<int>(std::size(kPieces));
  const int piece = _queue[static_cast<std::size_t>(_next)];
  if (piece < flat) {
    kPieces[piece].mount(root);
  } else if (piece == programsPiece()) {
    startPrograms();
  } else {
    kLiquidPieces[piece - flat].mount(root);
  }
  ++_next;
  _mounted = true;
  _mountedAtFrame = _frames;
  if (_firstMountFrame < 0) _firstMountFrame = _frames;
  _window->update();
}

int HalcyFirstDrawWarmup::programsPiece() {
  return static_cast<int>(std::size(kPieces) + std::size(kLiquidPieces));
}

void HalcyFirstDrawWarmup::startPrograms() {
  _programsRunning = true;
  QPointer<HalcyFirstDrawWarmup> self = this;
  const HalcyWarmPace pace = [self](std::function<void()> next) {
    if (!self) return;
    self->_paced = std::move(next);
    self->_idle.start();
  };
  halcyWarmLiquidPipelines(_window, std::move(_renderer), pace)([self](std::optional<QString>) {
    if (!self) return;
    self->_programsRunning = false;
    self->_drawn << QString::fromLatin1(kLiquidPrograms);
    if (self->_window) self->_window->update();
  });
}

void HalcyFirstDrawWarmup::finish() {
  _finished = true;
  _quiet.stop();
  _idle.stop();
  delete _root.data();
  if (_window) disconnect(_window, nullptr, this, nullptr);
  if (_liquid) liquidDrawn();
  Q_EMIT finishedChanged();
}

void HalcyFirstDrawWarmup::liquidDrawn() {
  // A renderer the programs never took is the warm-up's alone.
  if (auto* matte = dynamic_cast<GpuMatteRenderer*>(_renderer.get())) matte->dispose();
  _renderer.reset();
  for (const auto& done : std::exchange(_liquidWaiting, {})) done(std::nullopt);
}

}  // namespace halcy
