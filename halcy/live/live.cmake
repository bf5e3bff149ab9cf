# Listenables, live bindings and the frame sync (window-free); the live items and views
# built on them (halcy_live_items).
# Paths are relative to halcy/.

halcy_library(halcy_live WINDOW_FREE
  SOURCES
    live/frame_scheduler.cpp live/frame_scheduler.h
    live/frame_sync.h
    live/listenable.cpp live/listenable.h
    live/live_binding.cpp live/live_binding.h)

halcy_library(halcy_live_items QML_TYPES
  SOURCES
    live/content_slot.cpp live/content_slot.h
    live/first_content.cpp live/first_content.h
    live/live_clipper.cpp live/live_clipper.h
    live/live_decorated_box.cpp live/live_decorated_box.h
    live/live_item.cpp live/live_item.h
    live/live_semantics.cpp live/live_semantics.h
    live/live_stack.cpp live/live_stack.h
    live/live_template.cpp live/live_template.h
    live/live_views.cpp live/live_views.h
    live/nearest_item.h
  USES halcy_live
  FACE live/first_content.h live/live_stack.h)
