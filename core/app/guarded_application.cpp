#include "core/app/guarded_application.h"

#include "core/utils/errors/crash_reporter.h"

namespace lyrette {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QGuiApplication::notify(receiver, event);
  } catch (...) {
    CrashReporter::report(std::current_exception());
    return false;
  }
}

}  // namespace lyrette
