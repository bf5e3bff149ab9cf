// The base views in a real (offscreen, software) window: one test class per view, each in its
// file beside this one, all run in this one program.

#include "tests/support/test_classes.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

int main(int argc, char** argv) {
  return lyrette::testing::runTestClasses(argc, argv);
}
