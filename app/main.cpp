// Both entry points of the one executable. The desktop host picks the role: the share action
// of the desktop entry starts the program with --share-target.

#include "core/startup/startup.h"

#include "app/qml_modules.h"

#include <cstring>

extern "C" int shareTargetMain(int argc, char** argv) {
  return lyrette::_run(argc, argv, lyrette::startShareTarget);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--share-target") == 0) return shareTargetMain(argc, argv);
  }
  return lyrette::_runApp(argc, argv);
}
