#pragma once

#include "core/app/theme/app_typography.h"
#include "core/widgets/controls/tappable_row_item.h"
#include "core/widgets/images/slot_picture.h"
#include "core/widgets/text/shaped_text.h"

#include <QtQml/qqmlregistration.h>
#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QVariant>

#include <memory>

namespace lyrette {

class AppThemeContext;

// One row of the kit's tile groups as a single item: it lays out and paints its ground and ink
// (selection, hover, press; taps, keys and the focus ring are its base's), the title (or the title
// with its value at the end, the value moving under the title when both do not fit on one line),
// the subtitle, the leading and trailing glyphs or a person's avatar, and, in a list that has no
// group around its rows, the group's ground. Views given for the leading or trailing place, the
// title or the subtitle are made as its children, only when given. It describes itself to
// assistive technology from C++: a button while it has an action, else a list item, named by its
// title. A settings page builds a few dozen rows on its first frame: one painted item costs a
// fraction of the text and glyph items, loaders, handlers and attached objects it replaces.
class TileRowItem : public TappableRowItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(QVariant titleStyle READ titleStyle WRITE setTitleStyle NOTIFY titleStyleChanged)
  Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
  Q_PROPERTY(
      QVariant subtitleStyle READ subtitleStyle WRITE setSubtitleStyle NOTIFY subtitleStyleChanged)
  // The value at the title's end, shown while hasValue.
  Q_PROPERTY(QString valueText READ valueText WRITE setValueText NOTIFY valueTextChanged)
  Q_PROPERTY(bool hasValue READ hasValue WRITE setHasValue NOTIFY hasValueChanged)
  // Glyphs of the icon font by name, drawn at 20 px: the leading one in the surface's ink, the
  // trailing one in trailingGlyphColor (the surface's ink when none is given).
  Q_PROPERTY(
      QString leadingGlyph READ leadingGlyph WRITE setLeadingGlyph NOTIFY leadingGlyphChanged)
  Q_PROPERTY(
      QString trailingGlyph READ trailingGlyph WRITE setTrailingGlyph NOTIFY trailingGlyphChanged)
  Q_PROPERTY(QColor trailingGlyphColor READ trailingGlyphColor WRITE setTrailingGlyphColor NOTIFY
                 trailingGlyphColorChanged)
  // A muted text before the trailing glyph, trailingGap apart; the glyph's size.
  Q_PROPERTY(
      QString trailingText READ trailingText WRITE setTrailingText NOTIFY trailingTextChanged)
  Q_PROPERTY(double trailingGap READ trailingGap WRITE setTrailingGap NOTIFY trailingTextChanged)
  Q_PROPERTY(double trailingGlyphSize READ trailingGlyphSize WRITE setTrailingGlyphSize NOTIFY
                 trailingGlyphChanged)
  // Views in place of the glyphs, the title or the subtitle.
  Q_PROPERTY(QQmlComponent* leading READ leading WRITE setLeading NOTIFY leadingChanged)
  Q_PROPERTY(QQmlComponent* trailing READ trailing WRITE setTrailing NOTIFY trailingChanged)
  Q_PROPERTY(QQmlComponent* titleView READ titleView WRITE setTitleView NOTIFY titleViewChanged)
  Q_PROPERTY(QQmlComponent* subtitleView READ subtitleView WRITE setSubtitleView NOTIFY
                 subtitleViewChanged)
  Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
  // What a tap, Return, Enter, Space or the accessible press runs; anything but a function
  // leaves the row inactive.
  Q_PROPERTY(QJSValue action READ action WRITE setAction NOTIFY actionChanged)
  // A row that is not enabled takes no tap and no focus (its views keep theirs).
  Q_PROPERTY(bool enabled READ rowEnabled WRITE setRowEnabled NOTIFY rowEnabledChanged)
  // What assistive technology reads: the title and the subtitle (the value before it) unless
  // given.
  Q_PROPERTY(
      QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY accessibleChanged)
  Q_PROPERTY(QString accessibleDescription READ accessibleDescription WRITE setAccessibleDescription
                 NOTIFY accessibleChanged)
  // One choice among a few: read as checked while selected.
  Q_PROPERTY(bool checkable READ checkable WRITE setCheckable NOTIFY accessibleChanged)
  // A switch's row: read as checkable, and checked while on, whatever it shows as selected.
  Q_PROPERTY(QVariant switchedOn READ switchedOn WRITE setSwitchedOn NOTIFY accessibleChanged)
  // A person's round avatar in the leading place (the initial of avatarName until the picture
  // at avatarUrl arrives through the image loader), avatarSize across.
  Q_PROPERTY(QString avatarName READ avatarName WRITE setAvatarName NOTIFY avatarChanged)
  Q_PROPERTY(QString avatarUrl READ avatarUrl WRITE setAvatarUrl NOTIFY avatarChanged)
  Q_PROPERTY(int avatarSize READ avatarSize WRITE setAvatarSize NOTIFY avatarChanged)
  // The group's ground under a row of a list that has no group around it: -1 none (the group
  // draws it), 0 a row in the middle, 1 the first row (rounded above), 2 the last (rounded
  // below), 3 the only one.
  Q_PROPERTY(int groundEnds READ groundEnds WRITE setGroundEnds NOTIFY groundEndsChanged)
  // A one-pixel divider in the outline-variant colour along its top, the row under it: rows of a
  // list that stand apart without a group.
  Q_PROPERTY(bool divided READ divided WRITE setDivided NOTIFY dividedChanged)
  // The value as drawn (elided to its room), empty while none shows.
  Q_PROPERTY(QString shownValue READ shownValue NOTIFY laidOut)
  // The value moved under the title, the two not fitting on one line.
  Q_PROPERTY(bool valueStacked READ valueStacked NOTIFY laidOut)

 public:
  explicit TileRowItem(QQuickItem* parent = nullptr);
  ~TileRowItem() override;

  QString title() const { return _title; }
  void setTitle(const QString& title);
  QVariant titleStyle() const { return _titleStyle; }
  void setTitleStyle(const QVariant& style);
  QString subtitle() const { return _subtitle; }
  void setSubtitle(const QString& subtitle);
  QVariant subtitleStyle() const { return _subtitleStyle; }
  void setSubtitleStyle(const QVariant& style);
  QString valueText() const { return _value; }
  void setValueText(const QString& value);
  bool hasValue() const { return _hasValue; }
  void setHasValue(bool has);
  QString leadingGlyph() const { return _leadingGlyph; }
  void setLeadingGlyph(const QString& name);
  QString trailingGlyph() const { return _trailingGlyph; }
  void setTrailingGlyph(const QString& name);
  QColor trailingGlyphColor() const { return _trailingGlyphColor; }
  void setTrailingGlyphColor(const QColor& color);
  QString trailingText() const { return _trailingText; }
  void setTrailingText(const QString& text);
  double trailingGap() const { return _trailingGap; }
  void setTrailingGap(double gap);
  double trailingGlyphSize() const { return _trailingGlyphSize; }
  void setTrailingGlyphSize(double size);
  QQmlComponent* leading() const { return _leading.component; }
  void setLeading(QQmlComponent* component);
  QQmlComponent* trailing() const { return _trailing.component; }
  void setTrailing(QQmlComponent* component);
  QQmlComponent* titleView() const { return _titleView.component; }
  void setTitleView(QQmlComponent* component);
  QQmlComponent* subtitleView() const { return _subtitleView.component; }
  void setSubtitleView(QQmlComponent* component);
  bool selected() const { return _selected; }
  void setSelected(bool selected);
  QJSValue action() const { return scriptAction(); }
  void setAction(const QJSValue& action);
  bool rowEnabled() const { return _enabled; }
  void setRowEnabled(bool enabled);
  QString accessibleName() const;
  void setAccessibleName(const QString& name);
  QString accessibleDescription() const;
  void setAccessibleDescription(const QString& description);
  bool checkable() const { return _checkable || _switchedOn.isValid(); }
  void setCheckable(bool checkable);
  QVariant switchedOn() const { return _switchedOn; }
  void setSwitchedOn(const QVariant& on);
  QString avatarName() const { return _avatarName; }
  void setAvatarName(const QString& name);
  QString avatarUrl() const { return _avatarUrl; }
  void setAvatarUrl(const QString& url);
  int avatarSize() const { return _avatarSize; }
  void setAvatarSize(int size);
  int groundEnds() const { return _groundEnds; }
  void setGroundEnds(int ends);
  bool divided() const { return _divided; }
  void setDivided(bool divided);
  // The accessible press: the row's action, as a tap.
  Q_INVOKABLE void accessiblePressAction();
  QString shownValue();
  bool valueStacked();

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void titleChanged();
  void titleStyleChanged();
  void subtitleChanged();
  void subtitleStyleChanged();
  void valueTextChanged();
  void hasValueChanged();
  void leadingGlyphChanged();
  void trailingGlyphChanged();
  void trailingGlyphColorChanged();
  void trailingTextChanged();
  void leadingChanged();
  void trailingChanged();
  void titleViewChanged();
  void subtitleViewChanged();
  void selectedChanged();
  void actionChanged();
  void rowEnabledChanged();
  void accessibleChanged();
  void avatarChanged();
  void groundEndsChanged();
  void dividedChanged();
  void laidOut();

 public:
  // What assistive technology reads: its role, and whether it is the chosen one of a few.
  virtual QAccessible::Role accessibleRole() const;
  virtual bool accessibleChecked() const;

 protected:
  // The trailing glyph, when no colour is given, in the muted ink rather than the surface's.
  void setTrailingMuted(bool muted);
  // A subclass's own trailing glyph, from its constructor: laid out with the rest once made (an
  // item made in C++ counts as complete until QML begins it, so the setter would lay out the
  // empty row at once).
  void startWithTrailingGlyph(const QString& name);
  // Where a row's parts stand: the inset at both ends, the space between the parts, the least
  // height (none: the tap zone and 8), the corner radius of its ink, and whether the title and
  // the subtitle keep to one line each, cut with an ellipsis, rather than wrap.
  struct Metrics {
    double inset = 16;
    double spacing = 16;
    double minimumHeight = 0;
    double radius = 12;
    bool oneLine = false;
  };
  void setMetrics(const Metrics& metrics);
  // The leading part a row paints itself (no view given): its size (negative: none) and the
  // painting at its place.
  virtual QSizeF leadingPaintedSize() const;
  virtual void paintLeading(QPainter* painter, QPointF at) const;
  // The ground under the row's parts while it draws attention (selected, hovered, pressed,
  // focused); transparent while it draws none.
  virtual QColor attentionGround() const;
  virtual AppTextStyle trailingTextStyle() const;
  virtual QColor trailingGlyphInk() const;
  // The subtitle's style unless one is given, and what is read after the name unless given.
  virtual AppTextStyle subtitleTextStyle() const;
  virtual QString defaultAccessibleDescription() const;
  AppThemeContext& theme() const { return *_theme; }
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  // A view made from a component while one is given.
  struct Slot {
    QPointer<QQmlComponent> component;
    QPointer<QQuickItem> item;
  };
  // A text laid out in its room: wrapped, or elided to one line.
  struct Laid {
    ShapedText shaped;  // none for an empty text
    QColor color;
    QPointF at;
    double width = 0;   // the room it was laid out in
    double height = 0;  // its lines' height
  };

  void setSlot(Slot& slot, QQmlComponent* component, void (TileRowItem::*changed)());
  void makeView(Slot& slot);
  void relayoutLater();
  void relayout();
  AppTextStyle styleOr(const QVariant& given, const AppTextStyle& fallback) const;
  static Laid wrapped(const QString& text, const QFont& font, double width);
  static TextShaping wrapping(const QString& text, double width);
  static Laid wrappedAgain(const Laid& previous, const QString& text, const QFont& font,
                           double width);
  static Laid elided(const QString& text, const QFont& font, double width);
  static double naturalWidth(const QString& text, const QFont& font);
  void paintText(QPainter* painter, const Laid& text) const;
  void paintGlyph(QPainter* painter, const QString& name, double size, const QColor& color,
                  QPointF at) const;
  bool showsAvatar() const;
  void paintAvatar(QPainter* painter, QPointF at) const;
  void paintGround(QPainter* painter, const QColor& color) const;
  void followActive();
  void loadAvatar();
  // Tells assistive technology what changed, once it listens.
  void announce(QAccessible::Event event);

  AppThemeContext* _theme;
  QString _title;
  QVariant _titleStyle;
  QString _subtitle;
  QVariant _subtitleStyle;
  QString _value;
  bool _hasValue = false;
  QString _leadingGlyph;
  QString _trailingGlyph;
  QColor _trailingGlyphColor;
  QString _trailingText;
  double _trailingGap = 8;
  double _trailingGlyphSize = 20;
  Laid _trailingLaid;
  Slot _leading;
  Slot _trailing;
  Slot _titleView;
  Slot _subtitleView;
  bool _selected = false;
  bool _enabled = true;
  QString _accessibleName;
  QString _accessibleDescription;
  bool _checkable = false;
  QVariant _switchedOn;
  QString _avatarName;
  QString _avatarUrl;
  int _avatarSize = 32;
  SlotPicture _avatarPicture{this, [this](bool) { update(); }};
  mutable ShapedText _avatarInitial;
  int _groundEnds = -1;
  bool _divided = false;
  bool _trailingMuted = false;
  Metrics _metrics;
  bool _dirty = true;
  bool _laying = false;

  // Where the parts went at the last layout.
  Laid _titleText;
  Laid _subtitleText;
  Laid _valueLaid;
  QString _valueShown;
  bool _valueStacked = false;
  QPointF _leadingGlyphAt;
  QPointF _trailingGlyphAt;
  bool _mirrored = false;
};

}  // namespace lyrette
