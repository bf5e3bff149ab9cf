#include "halcy/liquid_tier/first_draw_warmup.h"

#include "halcy/glass/backdrop_blur.h"
#include "halcy/live/first_content.h"
#include "halcy/menu_layer/menu_faces.h"
#include "halcy/menu_layer/menu_still.h"

#include <QtQuick/private/qquickrectangle_p.h>
#include <QtQuick/private/qquickshadereffectsource_p.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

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

struct Piece {
  const char* name;
  void (*mount)(QQuickItem* root);
};

const Piece kPieces[] = {{"menu", mountMenu},
                         {"opening menu", mountOpeningMenu},
                         {"blur", mountBlur},
                         {"flight", mountFlight}};

bool compilesPrograms(const QQuickWindow* window) {
  return window && QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
}

}  // namespace

HalcyFirstDrawWarmup::HalcyFirstDrawWarmup(QQuickWindow* window)
    : QObject(window), _window(window) {
  window->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  // The render thread may swap more than once before the queued call runs; each is a frame.
  connect(
      window, &QQuickWindow::frameSwapped, this, [this] { swapped(); }, Qt::QueuedConnection);
  _quiet.setSingleShot(true);
  _quiet.setInterval(kQuietMs);
  connect(&_quiet, &QTimer::timeout, this, [this] { mountNext(); });
  connect(HalcyFirstContent::of(window), &HalcyFirstContent::shownChanged, this, [this] {
    if (!_finished && _frames > 0 && !_mounted) _quiet.start();
  });
}

HalcyFirstDrawWarmup::~HalcyFirstDrawWarmup() {
  delete _root.data();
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

void HalcyFirstDrawWarmup::swapped() {
  if (_finished || !_window) return;
  ++_frames;
  if (!compilesPrograms(_window)) {
    finish();
    return;
  }
  if (_mounted) {
    // The frame that synchronised the piece is the one after its mount.
    if (_frames <= _mountedAtFrame) return;
    _mounted = false;
    _drawn << QString::fromLatin1(kPieces[_next - 1].name);
    delete _root.data();
  }
  if (_next >= static_cast<int>(std::size(kPieces))) {
    finish();
    return;
  }
  // The next piece waits for the window's first content, then for the window to rest: every
  // frame starts the wait again.
  if (!HalcyFirstContent::of(_window)->shown()) return;
  if (!_waiting.isValid()) _waiting.start();
  if (_waiting.elapsed() >= kLongestWaitMs) {
    QTimer::singleShot(0, this, [this] { mountNext(); });
    return;
  }
  _quiet.start();
}

void HalcyFirstDrawWarmup::mountNext() {
  if (_finished || !_window || _mounted) return;
  _quiet.stop();
  _waiting.invalidate();
  auto* root = new QQuickItem(_window->contentItem());
  root->setPosition({kAway, kAway});
  root->setEnabled(false);
  _root = root;
  kPieces[_next].mount(root);
  ++_next;
  _mounted = true;
  _mountedAtFrame = _frames;
  if (_firstMountFrame < 0) _firstMountFrame = _frames;
  _window->update();
}

void HalcyFirstDrawWarmup::finish() {
  _finished = true;
  _quiet.stop();
  delete _root.data();
  if (_window) disconnect(_window, nullptr, this, nullptr);
  Q_EMIT finishedChanged();
}

}  // namespace halcy
