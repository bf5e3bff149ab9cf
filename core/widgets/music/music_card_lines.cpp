#include "core/widgets/music/music_card_lines.h"

#include "core/app/theme/app_theme_context.h"
#include "core/l10n/app_localizations_object.h"
#include "core/widgets/controls/icon_font.h"
#include "core/widgets/music/music_card_view.h"
#include "core/widgets/text/shaped_text.h"
#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace lyrette {

namespace {

// A label or the header's first line, read as the static text it stands for.
class CardTextAccess final : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;

  QAccessible::Role role() const override { return QAccessible::StaticText; }

  // As Qt answers for a text item; its own answer needs an attached Accessible object, which
  // these items do without.
  QAccessible::State state() const override {
    const QQuickItem* shown = item();
    const QQuickWindow* window = shown->window();
    const QRect view = viewRect();
    const QRect box = rect();
    QAccessible::State state;
    state.invisible = view.isNull() || box.isNull() || !window || !window->isVisible() ||
                      !shown->isVisible() || qFuzzyIsNull(shown->opacity());
    // Scrolled out of its list (under the header, say) as well as past the window's edge.
    state.offscreen = !view.intersects(box) || !halcy::halcyItemInView(shown);
    // A text a screen reader can move to, which nobody edits.
    state.focusable = !text(QAccessible::Name).isEmpty();
    state.readOnly = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleQuickItem::text(kind);
    if (auto* label = qobject_cast<const MusicCardLabel*>(object())) return label->text();
    if (auto* lines = qobject_cast<const MusicCardLines*>(object())) return lines->accessibleName();
    return {};
  }
};

// Asked for each class up the object's chain: answering at our own classes comes before Qt
// Quick's answer at QQuickItem.
QAccessibleInterface* cardTextAccessFactory(const QString& className, QObject* object) {
  if (!object) return nullptr;
  if (className != QLatin1String(MusicCardLabel::staticMetaObject.className()) &&
      className != QLatin1String(MusicCardLines::staticMetaObject.className()))
    return nullptr;
  auto* item = static_cast<QQuickItem*>(object);
  return QQuickItemPrivate::get(item)->isAccessible ? new CardTextAccess(item) : nullptr;
}

void installCardTextAccess() {
  static const bool installed = [] {
    halcy::halcyInstallAccessibleFactory(&cardTextAccessFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void tellNameChanged(QQuickItem* item) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(item, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

// The QML views set only the family, the size and the weight of these faces.
QFont faceOf(const AppTextStyle& style, QFont::Weight weight) {
  const QFont base = style.font();
  QFont font(base.family());
  font.setPixelSize(base.pixelSize());
  font.setWeight(weight);
  return font;
}

AppTextTheme toneOf(const AppThemeContext& theme, int tone) {
  switch (tone) {
    case 0:
      return theme.textTheme();
    case 2:
      return theme.textDestructive();
    default:
      return theme.textMuted();
  }
}

constexpr double kFactsGlyph = 12;

}  // namespace

MusicCardLabel::MusicCardLabel(QQuickItem* parent, const QString& name, bool read)
    : QQuickItem(parent) {
  installCardTextAccess();
  setObjectName(name);
  setVisible(false);
  QQuickItemPrivate::get(this)->isAccessible = read;
}

void MusicCardLabel::show(const QString& text, const QColor& color, const QRectF& box) {
  setVisible(!box.isNull());
  setPosition(box.topLeft());
  setSize(box.size());
  if (text == _text && color == _color) return;
  const bool renamed = text != _text;
  _text = text;
  _color = color;
  Q_EMIT changed();
  if (renamed) tellNameChanged(this);
}

MusicCardLines::MusicCardLines(QQuickItem* parent)
    : HalcyShownPaintedItem(parent), _theme(new AppThemeContext(this)) {
  setAntialiasing(true);
  // A few shaped texts: painted at each draw, they cost less than a picture to keep and blend.
  setPaintsInPlace(true);
  connect(_theme, &AppThemeContext::changed, this, &MusicCardLines::relayout);
}

MusicCardLines::~MusicCardLines() = default;

void MusicCardLines::setView(MusicCardView* view) {
  if (view == _view) return;
  if (_view) disconnect(_view, nullptr, this, nullptr);
  _view = view;
  if (_view) connect(_view, &ShownMedia::shownChanged, this, &MusicCardLines::relayout);
  Q_EMIT viewChanged();
  relayout();
}

void MusicCardLines::componentComplete() {
  HalcyShownPaintedItem::componentComplete();
  relayout();
}

void MusicCardLines::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyShownPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != _laidWidth) relayout();
}

void MusicCardLines::relayout() {
  // A card being built gets its view and width one after the other: shaped once it is whole.
  if (!isComponentComplete()) return;
  _laidWidth = width();
  _runs.clear();
  const double height = _view ? layOut(_runs) : 0;
  setImplicitHeight(height);
  update();
}

void MusicCardLines::paint(QPainter* painter) {
  for (const Run& run : _runs) {
    painter->setPen(run.color);
    for (const QGlyphRun& glyphs : run.glyphs) painter->drawGlyphRun(run.at, glyphs);
  }
}

MusicCardLines::Wrapped MusicCardLines::wrap(const QString& text, const QFont& font,
                                             const QColor& color, double width, int maxLines) {
  Wrapped wrapped{{}, QSizeF(0, 0)};
  if (text.isEmpty() || width <= 0) {
    // An empty text still takes its line, as a text item does.
    wrapped.size = QSizeF(0, text.isEmpty() ? QFontMetricsF(font).height() : 0);
    return wrapped;
  }
  const auto lines = [&](int count) {
    return shapeText(
        text, font,
        {.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere, .width = width, .maxLines = count});
  };
  ShapedText laid = lines(maxLines);
  if (laid.rest >= text.size()) {
    // One line is as wide as its text; a wrapped text takes the whole width.
    wrapped.size = QSizeF(laid.lines > 1 ? width : std::min(laid.widest, width), laid.height);
    wrapped.runs.push_back({laid.layout->glyphRuns(), {}, color});
    return wrapped;
  }
  // More than fits: the last line shows what is left, elided.
  laid = lines(maxLines - 1);
  const int start = laid.lines > 0 ? laid.rest : 0;
  Wrapped tail =
      line(QFontMetricsF(font).elidedText(text.mid(start), Qt::ElideRight, width), font, color);
  if (laid.lines > 0) wrapped.runs.push_back({laid.layout->glyphRuns(), {}, color});
  for (Run& run : tail.runs) {
    run.at.setY(laid.height);
    wrapped.runs.push_back(std::move(run));
  }
  wrapped.size = QSizeF(width, laid.height + tail.size.height());
  return wrapped;
}

MusicCardLines::Wrapped MusicCardLines::line(const QString& text, const QFont& font,
                                             const QColor& color, double width) {
  Wrapped shaped{{}, QSizeF(0, 0)};
  if (text.isEmpty() || width == 0) return shaped;
  // Names, times, status words and facts recur from card to card.
  const ShapedText laid = ShapedTextCache::shared().shaped(text, font, kOneLine);
  if (width > 0 && laid.widest > width) {
    return line(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width), font, color);
  }
  shaped.size = QSizeF(laid.widest, laid.height);
  shaped.runs.push_back({laid.layout->glyphRuns(), {}, color});
  return shaped;
}

MusicCardHeaderLines::MusicCardHeaderLines(QQuickItem* parent)
    : MusicCardLines(parent),
      _line(new MusicCardLabel(this, QStringLiteral("cardSenderLine"), true)),
      _sender(new MusicCardLabel(this, QStringLiteral("cardSender"), false)),
      _sent(new MusicCardLabel(this, QStringLiteral("cardSent"), false)),
      _status(new MusicCardLabel(this, QStringLiteral("cardStatus"), true)) {}

double MusicCardHeaderLines::layOut(std::vector<Run>& runs) {
  const MusicCardView& card = *view();
  const AppTextStyle small = theme().textMuted().bodySmall;
  const QFont plain = small.font();
  const QFont medium = faceOf(small, QFont::Medium);
  const auto place = [&runs](Wrapped&& shaped, QPointF at) {
    for (Run& run : shaped.runs) {
      run.at += at;
      runs.push_back(std::move(run));
    }
    return QRectF(at, shaped.size);
  };

  // The name gives way to the time.
  const QString sent = card.sentText().isEmpty() ? QString() : ", " + card.sentText();
  Wrapped sentLine = line(sent, plain, small.color);
  const double room = std::max(0.0, width() - sentLine.size.width());
  Wrapped nameLine = line(card.senderName(), medium, small.color, room);
  const double first =
      std::max({nameLine.size.height(), sentLine.size.height(), QFontMetricsF(plain).height()});
  const QRectF nameBox = place(std::move(nameLine), {0, 0});
  const QRectF sentBox = place(std::move(sentLine), {nameBox.width(), 0});
  _sender->show(card.senderName(), small.color, QRectF(0, 0, nameBox.width(), first));
  _sent->show(sent, small.color, QRectF(nameBox.width(), 0, sentBox.width(), first));
  _line->show(card.senderName() + sent, small.color, QRectF(0, 0, sentBox.right(), first));

  const bool trending = card.trending();
  const bool notPlayed = card.notPlayed();
  const AppLocalizationsObject* texts = card.texts();
  if ((!notPlayed && !trending) || !texts) {
    _status->show({}, {}, {});
    return first;
  }
  const AppLocalizations& catalog = texts->catalog();
  const double y = first + 2;
  double x = 0;
  double second = QFontMetricsF(plain).height();
  QString words;
  const auto add = [&](const QString& text, const QFont& font, const QColor& color) {
    Wrapped part = line(text, font, color);
    second = std::max(second, part.size.height());
    x += place(std::move(part), {x, y}).width();
    words += text;
  };
  if (notPlayed) add(catalog.cardStatusNotPlayed(), medium, theme().colors().primary);
  if (notPlayed && trending) add(QStringLiteral(" · "), plain, small.color);
  if (trending) add(catalog.cardStatusTrending(), plain, small.color);
  _status->show(words, small.color, QRectF(0, y, x, second));
  return y + second;
}

MusicCardTrackLines::MusicCardTrackLines(QQuickItem* parent)
    : MusicCardLines(parent),
      _title(new MusicCardLabel(this, QStringLiteral("cardTitle"), false)),
      _subtitle(new MusicCardLabel(this, QStringLiteral("cardSubtitle"), false)),
      _facts(new MusicCardLabel(this, QStringLiteral("cardFacts"), false)),
      _factsText(new MusicCardLabel(this, QStringLiteral("cardFactsText"), false)) {}

double MusicCardTrackLines::layOut(std::vector<Run>& runs) {
  const MusicCardView& card = *view();
  const double width = this->width();
  const AppTextStyle titleStyle = toneOf(theme(), card.titleTone()).headlineSmall;
  const AppTextStyle subtitleStyle = toneOf(theme(), card.subtitleTone()).bodyMedium;
  const AppTextStyle mutedBody = theme().textMuted().bodyMedium;
  const auto place = [&runs](Wrapped&& shaped, QPointF at) {
    for (Run& run : shaped.runs) {
      run.at += at;
      runs.push_back(std::move(run));
    }
    return QRectF(at, shaped.size);
  };

  const QRectF title =
      place(wrap(card.title(), titleStyle.font(), titleStyle.color, width, 2), {0, 0});
  _title->show(card.title(), titleStyle.color, title);
  const double y = title.height() + 4;
  const QRectF subtitle =
      place(wrap(card.subtitle(), subtitleStyle.font(), subtitleStyle.color, width, 2), {0, y});
  _subtitle->show(card.subtitle(), subtitleStyle.color, subtitle);
  if (card.facts().isEmpty()) {
    _facts->show({}, {}, {});
    _factsText->show({}, {}, {});
    return y + subtitle.height();
  }

  // " · ", the glyph centred on the dot's line, a space and the facts: one piece of the
  // subtitle's line, on the next line when it does not fit beside the subtitle.
  Wrapped dot = line(QStringLiteral(" · "), mutedBody.font(), mutedBody.color);
  Wrapped glyph =
      line(card.factsGlyph(), iconFont(kFactsGlyph), theme().colors().onSurfaceVariantColor());
  const QString factsText = " " + card.facts();
  Wrapped facts = line(factsText, mutedBody.font(), mutedBody.color);
  const double piece = dot.size.width() + kFactsGlyph + facts.size.width();
  const double pieceHeight = std::max({dot.size.height(), kFactsGlyph, facts.size.height()});
  const bool below = subtitle.width() > 0 && subtitle.width() + piece > width;
  const QPointF at = below ? QPointF(0, y + subtitle.height()) : QPointF(subtitle.width(), y);
  const double dotHeight = dot.size.height();
  place(std::move(dot), at);
  const QRectF glyphBox(at.x() + piece - facts.size.width() - kFactsGlyph,
                        at.y() + (dotHeight - kFactsGlyph) / 2, kFactsGlyph, kFactsGlyph);
  place(std::move(glyph), glyphBox.center() - QPointF(glyph.size.width(), glyph.size.height()) / 2);
  const QRectF factsBox = place(std::move(facts), {glyphBox.right(), at.y()});
  _facts->show({}, {}, QRectF(at, QSizeF(piece, pieceHeight)));
  _factsText->show(factsText, mutedBody.color, factsBox);
  return y + (below ? subtitle.height() + pieceHeight : std::max(subtitle.height(), pieceHeight));
}

MusicCardNoteLines::MusicCardNoteLines(QQuickItem* parent)
    : MusicCardLines(parent), _text(new MusicCardLabel(this, QStringLiteral("quoteText"), false)) {
  installCardTextAccess();
  QQuickItemPrivate::get(this)->isAccessible = true;
}

QString MusicCardNoteLines::accessibleName() const {
  return _text->text();
}

double MusicCardNoteLines::layOut(std::vector<Run>& runs) {
  const AppTextStyle body = theme().textTheme().bodyMedium;
  _rule = theme().colors().onSurfaceVariantColor();
  const QString note = view()->note();
  Wrapped text = wrap(note, body.font(), body.color, width() - 15, INT_MAX);
  for (Run& run : text.runs) {
    run.at += QPointF(15, 0);
    runs.push_back(std::move(run));
  }
  const QString before = _text->text();
  _text->show(note, body.color, QRectF(QPointF(15, 0), text.size));
  if (note != before) tellNameChanged(this);
  return note.isEmpty() ? 0 : text.size.height();
}

void MusicCardNoteLines::paint(QPainter* painter) {
  if (height() > 0) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_rule);
    painter->drawRoundedRect(QRectF(0, 0, 3, height()), 1.5, 1.5);
  }
  MusicCardLines::paint(painter);
}

// Installed before any window exists: an item's accessible face is made once and kept.
Q_COREAPP_STARTUP_FUNCTION(installCardTextAccess)

}  // namespace lyrette
