#pragma once

#include "core/app/config/app_build.h"
#include "core/app/updates/updates_state.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <optional>

namespace lyrette {

class AppLocalizations;
class DebugAccess;

// What the About page shows and does: the support address, the version tile with its build
// line, the updates tile over the self-update state, and the knock on the version tile that
// shows or hides the developer group.
class AboutModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
  Q_PROPERTY(QString version READ version NOTIFY changed)
  Q_PROPERTY(QString buildLine READ buildLine NOTIFY changed)
  Q_PROPERTY(bool updatesShown READ updatesShown NOTIFY changed)
  Q_PROPERTY(QString updatesTitle READ updatesTitle NOTIFY changed)
  Q_PROPERTY(QString updatesDetail READ updatesDetail NOTIFY changed)
  Q_PROPERTY(bool updatesBusy READ updatesBusy NOTIFY changed)
  Q_PROPERTY(bool updatesReady READ updatesReady NOTIFY changed)
  Q_PROPERTY(bool debugUnlocked READ debugUnlocked NOTIFY changed)

 public:
  // The updates tile for one self-update state.
  struct UpdatesRow {
    QString title;
    QString detail;
    bool busy = false;   // the indicator shows and the tile takes no press
    bool ready = false;  // the press restarts
    bool operator==(const UpdatesRow&) const = default;
  };
  static UpdatesRow updatesRowOf(const UpdatesState& state, const AppLocalizations& texts);
  // The commit's first 7 characters and, when the time is known, its short date and clock
  // time, joined by ", "; none for a build without build information.
  static std::optional<QString> buildLineOf(const AppBuild& build, const AppLocalizations& texts,
                                            bool alwaysUse24HourFormat);

  explicit AboutModel(QQuickItem* parent = nullptr);

  // The build the page describes; the app's own unless a test gives another.
  void setBuild(AppBuild build);

  QString supportAddress() const;
  QString version() const;
  QString buildLine() const;
  bool updatesShown() const { return _updatesShown; }
  QString updatesTitle() const { return _row().title; }
  QString updatesDetail() const { return _row().detail; }
  bool updatesBusy() const { return _row().busy; }
  bool updatesReady() const { return _row().ready; }
  bool debugUnlocked() const;

  // "Write to us": the mail app, or the error toast when none opens.
  Q_INVOKABLE void contactSupport();
  // Copies the full commit identifier; nothing without build information.
  Q_INVOKABLE void copyBuild();
  // The long press: a knock on the debug switch, a light tick when it toggled.
  Q_INVOKABLE void knock();
  // The updates tile: restart when ready, else check again; nothing while busy.
  Q_INVOKABLE void pressUpdates();

 Q_SIGNALS:
  void changed();

 protected:
  void componentComplete() override;

 private:
  UpdatesRow _row() const;
  void _changed();
  const AppLocalizations* _texts() const;

  AppBuild _build;
  mutable std::optional<QString> _buildLine;
  bool _updatesShown = false;
  QPointer<DebugAccess> _debug;
};

}  // namespace lyrette
