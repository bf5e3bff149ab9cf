# Flights: the controller and its springs, the scrim, the scope registry (window-free); the
# flight scope, Halcy.show, the shuttle, the presentation boundary, the Back route and the carried
# themes (halcy_flights_items).
# Paths are relative to halcy/.

halcy_library(halcy_flights WINDOW_FREE
  SOURCES
    flights/controller.cpp flights/controller.h
    flights/flight.cpp flights/flight.h
    flights/flight_springs.cpp flights/flight_springs.h
    flights/scope_registry.cpp flights/scope_registry.h
    flights/scrim.cpp flights/scrim.h
  USES halcy_errors halcy_live halcy_motion
  FACE flights/controller.h)

halcy_library(halcy_flights_items QML_TYPES
  SOURCES
    flights/back_route.cpp flights/back_route.h
    flights/presentation.cpp flights/presentation.h
    flights/scope.cpp flights/scope.h
    flights/show.cpp flights/show.h
    flights/shuttle.cpp flights/shuttle.h
    flights/themes.cpp flights/themes.h
  USES halcy_flights halcy_errors halcy_live halcy_live_items halcy_motion_items halcy_theme_items halcy_semantics
  PRIVATE_LINKS Qt6::QuickPrivate
  FACE flights/back_route.h flights/presentation.h flights/scope.h flights/show.h)
