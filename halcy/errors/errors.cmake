# The design system's own error: what went wrong, why and how to fix it, and its reporter.
# Paths are relative to halcy/.

halcy_library(halcy_errors WINDOW_FREE
  SOURCES
    errors/halcy_error.cpp errors/halcy_error.h
  FACE errors/halcy_error.h)
