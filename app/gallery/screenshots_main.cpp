// Takes the AppStream screenshots from the real app on the mock environment ("lived" scenario)
// at 1280 x 800: lyrette_screenshots <output folder>. Run it under the quick suite's wrapper
// (scripts/test-quick.sh), whose private HOME keeps the app's files away from the user's.
// Each picture is taken in a fresh start over the preferences its appearance needs.

#include "features/mail/tests/mail_journey_support.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/navigator_observer.h"
#include "features/shell/navigation/space_projection_host.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <QtQml/QQmlExtensionPlugin>

#include <stdexcept>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

namespace lyrette::testing {
namespace {

constexpr QSize screenshotSize{1280, 800};
// Entrances, pictures and the conversation's opening settle within this.
constexpr int settleMs = 1500;

enum class Look : qint64 { light = 1, dark = 2 };

struct ScreenshotApp : MockApp {
  ScreenshotApp(Look look, bool signedIn)
      : MockApp([=](PreferenceStore& store) {
          run(store.commit("theme_mode", static_cast<qint64>(look)));
          run(store.commit("app_density", QStringLiteral("comfortable")));
          run(store.setBool("mock.session", signedIn));
        }) {
    if (!mounted) throw std::runtime_error("the app did not start");
    window().resize(screenshotSize);
    window().requestActivate();
    if (!QTest::qWaitForWindowActive(&window())) throw std::runtime_error("no active window");
  }

  QQuickWindow& window() { return *host.root()->window(); }
  QQuickItem* shell() { return find("shellBackRule"); }

  void waitFor(const char* what, const std::function<bool()>& done) {
    if (!QTest::qWaitFor(done, 15000)) throw std::runtime_error(std::string("no ") + what);
  }

  // The mail tab with its rows, then the conversation of the row named name beside it.
  void openConversation(const QString& name) {
    waitFor("shell", [&] { return shell() != nullptr; });
    QTest::keyClick(&window(), Qt::Key_2, Qt::ControlModifier);
    QQuickItem* row = whenStill([&] { return rowNamed(host.root(), name); });
    if (!row) throw std::runtime_error("no mail row named " + name.toStdString());
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(row));
    auto* host = itemOfType<SpaceProjectionHost>(shell());
    waitFor("conversation beside the list", [&] {
      return host && host->detailNavigator() && host->detailNavigator()->depth() == 2 &&
             find("conversationFeed") && find("conversationFeed")->isVisible();
    });
  }

  // The pointer leaves the window first, so that nothing shows as hovered.
  void save(const QString& file) {
    QTest::mouseMove(&window(), QPoint(screenshotSize.width() - 1, screenshotSize.height() / 2));
    QTest::qWait(settleMs);
    const QImage image = window().grabWindow();
    if (image.size() != screenshotSize || !image.save(file))
      throw std::runtime_error("cannot write " + file.toStdString());
    QTextStream(stdout) << file << "\n";
  }
};

}  // namespace
}  // namespace lyrette::testing

int main(int argc, char** argv) {
  using namespace lyrette::testing;
  QGuiApplication application(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);
  const auto file = [&](const char* name) { return QDir(out).filePath(name); };
  try {
    {
      ScreenshotApp app(Look::dark, true);
      app.openConversation(QStringLiteral("Maya"));
      app.save(file("MailConversation-dark.png"));
    }
    {
      ScreenshotApp app(Look::light, true);
      app.openConversation(QStringLiteral("Leo"));
      app.save(file("Conversation-light.png"));
    }
    {
      ScreenshotApp app(Look::dark, true);
      app.waitFor("library", [&] {
        QQuickItem* feed = app.find("libraryFeed");
        auto* letters = feed ? feed->property("model").value<QAbstractItemModel*>() : nullptr;
        return feed->isVisible() && letters && letters->rowCount() > 0;
      });
      app.save(file("Library-dark.png"));
    }
    {
      ScreenshotApp app(Look::light, false);
      app.waitFor("sign-in screen", [&] { return app.find("AuthScreen") != nullptr; });
      app.save(file("SignIn-light.png"));
    }
  } catch (const std::exception& error) {
    QTextStream(stderr) << "screenshots: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
