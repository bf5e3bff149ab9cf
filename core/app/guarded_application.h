#pragma once

#include <QGuiApplication>

namespace lyrette {

// The guarded zone around event dispatch: whatever escapes a handler goes to the crash
// reporter instead of ending the process.
class GuardedApplication : public QGuiApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace lyrette
