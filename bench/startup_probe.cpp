// One signed-in start of the app as a user starts it, run by startup_bench: the app role
// (its link channel, dependencies and view) prints "frame <CPU ms>" after the first frame that
// shows filled rows of the start tab, and leaves at once. "--mail" starts on the mail tab, as
// a reply from the library or an accepted invite leaves it. "--settle" stays two seconds
// longer: a profile's first start then leaves it as a second start finds it (the local data's
// owner recorded; a start ended at its first rows would leave the next start to wipe the cache).

#include "app/qml_modules.h"
#include "bench/cold_start_probe.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"

#include <QMetaObject>

#include <cstring>

namespace {

constexpr int kRowsShown = 3;

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

// The library's cards show their sender, the mail list's rows their title.
bool isLibraryCard(const QQuickItem& item) {
  return item.objectName() == QLatin1String("cardSender") &&
         !item.property("text").toString().isEmpty();
}

bool isMailRow(const QQuickItem& item) {
  return item.inherits("lyrette::MailRowItem") && !item.property("title").toString().isEmpty();
}

constexpr int kSettleMs = 2000;

QCoro::Task<> startWatching(lyrette::AppHost& host, bool mail, bool settle) {
  exitOnFrameShowingRows(host.window(), mail ? RowTest(isMailRow) : RowTest(isLibraryCard),
                         kRowsShown, settle ? kSettleMs : 0);
  QCoro::Task<> started = lyrette::startApp(host);
  co_await std::move(started);
  if (!mail) co_return;
  // The shell is the root navigator's first page, made as the view mounts.
  QQuickItem* shell = findNamed(host.window().contentItem(), QStringLiteral("shellScreen"));
  QObject* state = shell ? shell->property("shellState").value<QObject*>() : nullptr;
  QObject* bar = state ? state->property("bottomBar").value<QObject*>() : nullptr;
  if (!bar || !QMetaObject::invokeMethod(bar, "selectIndex", Q_ARG(int, 1))) {
    std::fputs("startup_probe: no shell to select the mail tab in\n", stderr);
    _exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // "--mail" and "--settle" are the probe's own: the app refuses options it does not know.
  bool mail = false;
  bool settle = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mail") == 0) {
      mail = true;
    } else if (std::strcmp(argv[i], "--settle") == 0) {
      settle = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argv[kept] = nullptr;
  return lyrette::_runApp(kept, argv, [mail, settle](lyrette::AppHost& host) {
    return startWatching(host, mail, settle);
  });
}
