// Preloaded into the sanitized program by its exit test. The GL driver is unloaded when the
// display closes, and what its globals still held then reads as leaked, with no module left to
// name it. Kept mapped until the process ends, those blocks stay reachable, as they are in a
// normal run; every other library unloads as usual.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" int dlclose(void* handle) {
  using Close = int (*)(void*);
  static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
    static constexpr char driver[] = "_dri.so";
    const std::size_t length = std::strlen(map->l_name);
    const std::size_t suffix = sizeof driver - 1;
    if (length >= suffix && std::strcmp(map->l_name + length - suffix, driver) == 0) return 0;
  }
  return next(handle);
}
