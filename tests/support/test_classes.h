#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace lyrette::testing {

// Several QtTest classes in one program, one file each: each file registers its class with
// LYRETTE_TEST_CLASS, and the program's main returns runTestClasses(argc, argv). A program per
// class would cost a compile and a link each.
using TestClassMaker = std::unique_ptr<QObject> (*)();
std::vector<TestClassMaker>& testClasses();

template <typename T>
struct TestClassEntry {
  TestClassEntry() {
    testClasses().push_back([]() -> std::unique_ptr<QObject> { return std::make_unique<T>(); });
  }
};

// Runs every registered class in turn in one QGuiApplication, as QTEST_MAIN runs one; a test
// function named on the command line runs in the class that has it, and classes without any
// named function are left out. Nonzero when any test failed.
int runTestClasses(int argc, char** argv);

}  // namespace lyrette::testing

#define LYRETTE_TEST_CLASS(Class) \
  static const ::lyrette::testing::TestClassEntry<Class> lyretteTestClass##Class
