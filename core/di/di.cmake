# The assembly: the start-up steps that fill the Dependencies record (the REST client over its
# middlewares and caches, the stores, the mock in the mock environment) and the process's
# once-only services. It sits above the app and data libraries whose services it makes.
lyrette_library(lyrette_di
  SOURCES
    di/api_assembly.cpp di/api_assembly.h
    di/dependencies_loader.cpp di/dependencies_loader.h
    di/process_once.cpp di/process_once.h
  LINKS lyrette_app_core Qt6::Core Qt6::Network QCoro6::Core)
lyrette_core_library(lyrette_di)
