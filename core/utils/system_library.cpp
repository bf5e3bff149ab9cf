#include "core/utils/system_library.h"

#include <dlfcn.h>

namespace lyrette {

void* openSystemLibrary(const char* soname) {
  // Its own symbols stay its own: nothing loaded later looks them up.
  return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void* systemLibraryCall(void* library, const char* name) {
  return dlsym(library, name);
}

}  // namespace lyrette
