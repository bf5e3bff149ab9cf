// The app as a user starts it (signed in on the mock, the mail tab), run by
// app_context_menu_bench: once the mail list shows its rows and the window has rested, ten right
// clicks on a row, each timed to the first frame that shows its context menu, Escape between.
// Prints when the rows showed (from the start) and the first and tenth menus, in milliseconds,
// and quits as a user quits.

#include "app/qml_modules.h"
#include "bench/cold_start_probe.h"
#include "bench/context_menu_clicks.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"

#include <QMetaObject>
#include <QTimer>

#include <memory>

#include <cstdio>

namespace {

// A user opens the first menu a while after the rows show: the window rests this long first.
constexpr int kRestMs = 2000;

bool isMailRow(const QQuickItem& item) {
  return item.inherits("lyrette::MailRowItem") && !item.property("title").toString().isEmpty();
}

// The menus open in the frame's overlay, beside the page it holds.
bool menuIn(QQuickItem* overlay) {
  if (!overlay) return false;
  for (QQuickItem* entry : overlay->childItems()) {
    if (entry->objectName() == QLatin1String("frameBackdrop")) continue;
    if (bench::findItem(entry, [](QQuickItem* item) {
          return item->isVisible() && item->inherits("halcy::HalcyMenuLayerView");
        })) {
      return true;
    }
  }
  return false;
}

// Since the process started (nearly: main's first line).
QElapsedTimer sinceStart;
std::unique_ptr<bench::RowsWatch> rowsWatch;

void clickMenus(lyrette::AppHost& host) {
  QQuickWindow& window = host.window();
  QQuickItem* content = window.contentItem();
  if (!bench::runUntil([] { return rowsWatch->ms() >= 0; }, 30000)) {
    std::fputs("context_menu_probe: no mail rows\n", stderr);
    _exit(1);
  }
  bench::runFor(kRestMs);
  QQuickItem* overlay = bench::findItem(content, [](QQuickItem* item) {
    return item->objectName() == QLatin1String("frameOverlay");
  });
  bench::MenuClicks clicks;
  clicks.row = [&] {
    QQuickItem* row = bench::findItem(content, [&](QQuickItem* item) {
      // Clear of the window's title strip.
      return isMailRow(*item) && item->isVisible() && item->mapToScene({0, 0}).y() > 120;
    });
    return row ? row->mapToScene(QPointF(row->width() / 2, row->height() / 2)) : QPointF();
  };
  clicks.shownAtSync = [overlay] { return menuIn(overlay); };
  // Closed once its flight has landed too: the overlay holds nothing but the page.
  clicks.open = [overlay] { return overlay && overlay->childItems().size() > 1; };
  // Left as a user leaves: the window's end writes what a second start reads (the kept programs).
  QCoreApplication::exit(bench::clickTenMenus(window, clicks, rowsWatch->ms()));
}

QCoro::Task<> start(lyrette::AppHost& host) {
  QQuickWindow* window = &host.window();
  rowsWatch = std::make_unique<bench::RowsWatch>(
      *window, [window] { return shownRows(*window, RowTest(isMailRow), 3) >= 3; }, sinceStart);
  QCoro::Task<> started = lyrette::startApp(host);
  co_await std::move(started);
  QQuickItem* shell = bench::findItem(host.window().contentItem(), [](QQuickItem* item) {
    return item->objectName() == QLatin1String("shellScreen");
  });
  QObject* state = shell ? shell->property("shellState").value<QObject*>() : nullptr;
  QObject* bar = state ? state->property("bottomBar").value<QObject*>() : nullptr;
  if (!bar || !QMetaObject::invokeMethod(bar, "selectIndex", Q_ARG(int, 1))) {
    std::fputs("context_menu_probe: no shell to select the mail tab in\n", stderr);
    _exit(1);
  }
  lyrette::AppHost* target = &host;
  QTimer::singleShot(0, [target] { clickMenus(*target); });
}

}  // namespace

int main(int argc, char** argv) {
  sinceStart.start();
  return lyrette::_runApp(argc, argv, [](lyrette::AppHost& host) { return start(host); });
}
