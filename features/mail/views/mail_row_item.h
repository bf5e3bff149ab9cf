#pragma once

#include "core/app/theme/app_palette.h"
#include "core/app/theme/app_typography.h"
#include "features/mail/screen/mail_row_face.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

class QTextLayout;

namespace halcy {
class HalcyFocusRing;
}

namespace lyrette {

class AppThemeContext;
class HeroTag;

// The pin mark a pinned mail row draws, named for assistive technology as the pinned label: an
// item of its own at the row's pin box, its accessible face made only when asked for.
class MailRowPinLabel : public QQuickItem {
  Q_OBJECT

 public:
  explicit MailRowPinLabel(QQuickItem* parent);
};

// One row of the mail list as a single item: it paints its ground, its ink (hover, focus,
// press), the title with the pin mark and the time, the event glyph, the subtitle and the
// badge, and takes taps and Return, Enter or Space. It is announced as a button named by the
// title, with its selected state and the news as its description: its accessible face reads
// the row when asked, and changes are announced only while assistive technology listens. The
// avatar is a child of its own (named "rowAvatar"), placed by the row at avatarBox; the news dot
// and the focus ring are children made only while they show. A list
// builds a few hundred rows while it scrolls: one painted item costs a fraction of the text
// items, anchors and bindings it replaces, and repaints only when its face changes.
class MailRowItem : public halcy::HalcyShownPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A MailRow, or a row described by name (see mailRowFaceOf).
  Q_PROPERTY(QVariant row READ row WRITE setRow NOTIFY rowChanged)
  // The row's time as the list formats it.
  Q_PROPERTY(QString time READ time WRITE setTime NOTIFY rowChanged)
  // Whether taps and keys activate it; inactive rows draw no ink and take no focus.
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  // Whether the avatar flies to the row's conversation and back: the row then holds the hero
  // tag of its correspondent (a MailRow's), inactive while the row departs.
  Q_PROPERTY(bool heroTagged READ heroTagged WRITE setHeroTagged NOTIFY heroTaggedChanged)
  // Put aside by its list for reuse: neither read out nor flying. Inside a list view's
  // delegate the row hears it by itself.
  Q_PROPERTY(bool pooled READ pooled WRITE setPooled NOTIFY pooledChanged)
  Q_PROPERTY(QString title READ title NOTIFY faceChanged)
  Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY faceChanged)
  Q_PROPERTY(bool selected READ selected NOTIFY faceChanged)
  Q_PROPERTY(bool pinned READ pinned NOTIFY faceChanged)
  Q_PROPERTY(bool isSelf READ isSelf NOTIFY faceChanged)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY faceChanged)
  Q_PROPERTY(QRectF avatarBox READ avatarBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF pinBox READ pinBox NOTIFY boxesChanged)
  Q_PROPERTY(bool pressed READ pressed NOTIFY inkChanged)
  Q_PROPERTY(bool hovered READ hovered NOTIFY inkChanged)

 public:
  explicit MailRowItem(QQuickItem* parent = nullptr);
  ~MailRowItem() override;

  QVariant row() const { return _row; }
  void setRow(const QVariant& row);
  QString time() const { return _time; }
  void setTime(const QString& time);
  bool active() const { return _active; }
  void setActive(bool active);
  bool heroTagged() const { return _heroTagged; }
  void setHeroTagged(bool tagged);
  bool pooled() const { return _pooled; }
  void setPooled(bool pooled);

  const MailRowFace& face() const { return _face; }
  // Where the parts go, measured now if the face or the size changed since.
  const MailRowLayout& layout();
  QString title() const { return _face.title; }
  QString accessibleValue() const { return _face.accessibleValue; }
  bool selected() const { return _face.selected; }
  bool pinned() const { return _face.pinned; }
  bool isSelf() const { return _face.isSelf; }
  QString avatarUrl() const { return _face.avatarUrl; }
  QRectF avatarBox() const { return _avatarBox; }
  QRectF pinBox() const { return _layout.pin; }
  bool pressed() const { return _pressed; }
  bool hovered() const { return _hovered; }
  // The title and subtitle as drawn, elided to their room.
  QString shownTitle();
  QString shownSubtitle();
  // How many times the row was asked to repaint; tests read it.
  int repaints() const { return _repaints; }

  void paint(QPainter* painter) override;
  // The press action assistive technology offers on a button.
  Q_INVOKABLE QVariant accessiblePressAction();

 Q_SIGNALS:
  void rowChanged();
  void activeChanged();
  void heroTaggedChanged();
  void pooledChanged();
  void faceChanged();
  void boxesChanged();
  void inkChanged();
  // A tap, Return, Enter or Space, or the press action of assistive technology.
  void activated();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // One text style as drawn: its font, metrics and colour.
  struct Ink {
    QFont font;
    QFontMetricsF metrics{QFont()};
    QColor color;
    void take(const AppTextStyle& style);
  };
  // A text as drawn, shaped once when the row is laid out: measuring, eliding and painting
  // would otherwise shape it three times.
  struct Shaped {
    QString text;
    std::shared_ptr<const QTextLayout> layout;  // none for an empty text
    double advance = 0;
    double ascent = 0;
    double height = 0;
  };
  static Shaped shape(const QString& text, const QFont& font);
  // The same, shaped once for all rows: for the glyphs and counts that recur.
  static Shaped shapeShared(const QString& text, const QFont& font);
  // The text elided to width, shaped again only when it does not fit.
  static void fit(Shaped& shaped, const Ink& ink, double width);

  void followTheme();
  // Tells assistive technology, when one listens, what changed since it was last told.
  void followAccessible();
  void refresh();
  void relayoutLater();
  void repaint();
  void activate();
  void setPressed(bool pressed);
  void setHovered(bool hovered);
  void followFocus();
  void followHero();
  void findAvatar();
  void followPool();
  void placeAvatar();
  // Gives the avatar the face's name and picture, or the self row's glyph.
  void feedAvatar();
  // The pinned label for assistive technology, over the drawn pin mark while the row is pinned.
  void followPinMark();
  MailRowMeasures measures();
  const Ink& titleInk() const {
    return _face.emphasized ? _style->titleEmphasized : _style->titlePlain;
  }
  const Ink& lineInk() const {
    return _face.emphasized ? _style->lineEmphasized : _style->linePlain;
  }
  QColor ground() const;
  QString badgeLabel() const;

  // What the theme gives a row, made once per theme, text scale and tap zone and shared by
  // the rows: a list builds each row's fonts and metrics otherwise, and again whenever the
  // row moves into its list.
  struct Style {
    AppColorScheme colors;
    AppInk ink;
    QColor selectedGround;
    Ink titlePlain;
    Ink titleEmphasized;
    Ink linePlain;
    Ink lineEmphasized;
    Ink timeInk;
    Ink badgeInk;
    QFont pinFont;
    double height = 72;
  };
  static std::shared_ptr<const Style> styleOf(const AppThemeContext& theme);

  AppThemeContext* _theme;
  std::shared_ptr<const Style> _style;

  QVariant _row;
  QString _time;
  MailRowFace _face;
  MailRowLayout _layout;
  Shaped _shownTitle;
  Shaped _shownSubtitle;
  Shaped _shownTime;
  Shaped _shownBadge;
  Shaped _shownPin;
  Shaped _shownGlyph;
  QRectF _avatarBox;
  bool _layoutDirty = true;
  bool _active = false;
  bool _pressed = false;
  bool _hovered = false;
  halcy::HalcyFocusRing* _ring = nullptr;
  QQuickItem* _dot = nullptr;
  MailRowPinLabel* _pinMark = nullptr;
  bool _heroTagged = false;
  bool _pooled = false;
  // What assistive technology was last told.
  struct Heard {
    QString name;
    QString description;
    bool selected = false;
    bool focusable = false;
  } _heard;
  HeroTag* _hero = nullptr;
  QPointer<QQuickItem> _avatar;
  // The avatar's name, image and glyph properties.
  int _avatarName = -1;
  int _avatarImage = -1;
  int _avatarGlyph = -1;
  int _repaints = 0;
};

}  // namespace lyrette
