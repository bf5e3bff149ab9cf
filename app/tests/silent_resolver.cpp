// Preloaded into the program by its exit test: a resolver that never answers for a host name
// (an address or "localhost" is answered as usual), as a name server that has gone quiet. The
// lookup then holds its thread for as long as the process lives; each one held adds its name
// to the file that LYRETTE_SILENT_RESOLVER_MARK names.

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** res) {
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const Lookup next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (!node || std::strcmp(node, "localhost") == 0) return next(node, service, hints, res);
  addrinfo numeric = hints ? *hints : addrinfo{};
  numeric.ai_flags |= AI_NUMERICHOST;
  if (next(node, service, &numeric, res) == 0) return 0;
  if (const char* mark = std::getenv("LYRETTE_SILENT_RESOLVER_MARK")) {
    const int file = open(mark, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0) {
      [[maybe_unused]] const auto written = write(file, node, std::strlen(node));
      [[maybe_unused]] const auto ended = write(file, "\n", 1);
      close(file);
    }
  }
  for (;;) pause();
}
