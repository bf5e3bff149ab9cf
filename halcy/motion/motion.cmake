# Springs, channels, flex motion, timelines and the frame clock's state machine (window-free);
# the per-window frame driver and the clock item (halcy_motion_items).
# Paths are relative to halcy/.

halcy_library(halcy_motion WINDOW_FREE
  SOURCES
    motion/channel.cpp motion/channel.h
    motion/clock_core.cpp motion/clock_core.h
    motion/flex_integrator.cpp motion/flex_integrator.h
    motion/flex_interaction.cpp motion/flex_interaction.h
    motion/flex_spec.cpp motion/flex_spec.h
    motion/motion.h
    motion/pointer_clock_io.cpp motion/pointer_clock_io.h
    motion/spring.cpp motion/spring.h
    motion/spring_state.cpp motion/spring_state.h
    motion/timeline.cpp motion/timeline.h
  USES halcy_live
  FACE motion/clock_core.h motion/pointer_clock_io.h motion/spring_state.h)

halcy_library(halcy_motion_items
  SOURCES
    motion/frame_driver.cpp motion/frame_driver.h
    motion/item_clock.cpp motion/item_clock.h
  USES halcy_motion halcy_live
  FACE motion/item_clock.h motion/frame_driver.h)
