#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

#include <functional>

namespace lyrette {

class Dependencies;

// The hidden developer group of the About page: which environment the next start uses, the
// simulated world's scenario, link and Last.fm account, and simulated news from a friend. Its
// texts are fixed English texts. It follows the debug switch, the scenario and the link.
class DebugGroupModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool unlocked READ unlocked NOTIFY changed)
  // Each select tile: {key, label, icon, value, valueLabel, note, enabled,
  // choices: [{value, label, detail}]}.
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
  Q_PROPERTY(bool mock READ mock NOTIFY changed)

 public:
  // Refreshes the library and the mail above a view, when they are there; the shell fills it.
  using NewsRefresh = std::function<void(QQuickItem* context)>;
  static void setNewsRefresh(NewsRefresh refresh);

  explicit DebugGroupModel(QQuickItem* parent = nullptr);

  bool unlocked() const;
  bool mock() const;
  QVariantList tiles() const;

  // A choice on a select tile ("environment", "scenario", "link", "lastfm"); the value the tile
  // already shows does nothing.
  Q_INVOKABLE void select(const QString& key, const QString& value);
  // "letter" or "reaction": the simulated friend acts now; the notice says what happened.
  Q_INVOKABLE void deliver(const QString& kind);

 Q_SIGNALS:
  void changed();

 protected:
  void componentComplete() override;

 private:
  Dependencies* _dependencies() const;
  QCoro::Task<> _changeWorld(QString environment);
  QCoro::Task<> _setLastfm(bool connected);

  bool _complete = false;
};

}  // namespace lyrette
