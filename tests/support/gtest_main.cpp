#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// GoogleTest with a Qt event loop, so coroutines, timers and workers run in tests.
int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
