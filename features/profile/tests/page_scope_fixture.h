#pragma once

#include "core/app/dependencies.h"
#include "core/data/sources/local/preference_store.h"
#include "core/scopes/dependencies_scope.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/tests/loopback_api_fixture.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace lyrette::testing {

// A page's scope against the loopback server: the dependency record with the REST client and
// the preferences, the window's toaster above the scope, and the texts of the toasts shown.
class PageScopeFixture : public LoopbackApiFixture {
 protected:
  PageScopeFixture() {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    dependencies->api.set(api);
    dependencies->localStorage.set(preferences);
    QObject::connect(toasts->toaster(), &QAbstractItemModel::rowsInserted, toasts,
                     [this](const QModelIndex&, int first, int) {
                       shownToasts << toasts->toaster()->textAt(first);
                     });
  }

  // Runs the loop and the manual clock until the condition holds.
  bool settle(const std::function<bool()>& condition) {
    for (int slice = 0; slice < 2000; ++slice) {
      if (condition()) return true;
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
      clock.advance(std::chrono::milliseconds(50));
    }
    return condition();
  }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  DependencyInherited root{dependencies};
  // The scope under test goes below it.
  ToasterScope* toasts = new ToasterScope(&root);
  QStringList shownToasts;
};

}  // namespace lyrette::testing
