#include "tests/support/test_classes.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QtTest>

namespace lyrette::testing {

std::vector<TestClassMaker>& testClasses() {
  static std::vector<TestClassMaker> classes;
  return classes;
}

namespace {

// Whether test has the test function an argument names ("name" or "name:data tag").
bool hasFunction(const QObject& test, const QByteArray& argument) {
  const qsizetype tag = argument.indexOf(':');
  const QByteArray name = tag < 0 ? argument : argument.left(tag);
  const QMetaObject* meta = test.metaObject();
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    if (meta->method(i).name() == name) return true;
  }
  return false;
}

}  // namespace

int runTestClasses(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  std::vector<std::unique_ptr<QObject>> tests;
  for (TestClassMaker make : testClasses()) tests.push_back(make());
  // The words that name a test function of some class; the other words are options' values.
  QList<QByteArray> named;
  for (int i = 1; i < argc; ++i) {
    const QByteArray word(argv[i]);
    if (word.startsWith('-')) continue;
    for (const auto& test : tests) {
      if (hasFunction(*test, word)) named << word;
    }
  }
  int failed = 0;
  for (const auto& test : tests) {
    std::vector<char*> arguments{argv[0]};
    bool wanted = named.isEmpty();
    for (int i = 1; i < argc; ++i) {
      const QByteArray word(argv[i]);
      if (named.contains(word) && !hasFunction(*test, word)) continue;
      wanted = wanted || named.contains(word);
      arguments.push_back(argv[i]);
    }
    if (wanted) failed += QTest::qExec(test.get(), int(arguments.size()), arguments.data());
  }
  return failed;
}

}  // namespace lyrette::testing
