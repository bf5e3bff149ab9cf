# Glass surfaces: records, frames, outline and its tracer, borders, body shadows, the touch glow,
# the channel and the tier choice (window-free); the flat host with its scene-graph nodes, the glass
# layer and scope, and the backdrop blur (halcy_glass_items).
# Paths are relative to halcy/.

halcy_library(halcy_glass WINDOW_FREE
  SOURCES
    glass/glass_body_shadow.cpp glass/glass_body_shadow.h
    glass/glass_border.cpp glass/glass_border.h
    glass/glass_channel.cpp glass/glass_channel.h
    glass/glass_frame.cpp glass/glass_frame.h
    glass/glass_glow.cpp glass/glass_glow.h
    glass/glass_outline.cpp glass/glass_outline.h
    glass/glass_outline_tracer.cpp glass/glass_outline_tracer.h
    glass/glass_painter.cpp glass/glass_painter.h
    glass/glass_tier.cpp glass/glass_tier.h
  USES halcy_theme halcy_live halcy_motion
  FACE glass/glass_tier.h)

halcy_library(halcy_glass_items QML_TYPES
  SOURCES
    glass/backdrop_blur.cpp glass/backdrop_blur.h
    glass/blur_pass.cpp glass/blur_pass.h
    glass/glass_flat_nodes.cpp glass/glass_flat_nodes.h
    glass/glass_host.cpp glass/glass_host.h
    glass/glass_layer.cpp glass/glass_layer.h
    glass/glass_scope.cpp glass/glass_scope.h
  USES halcy_glass halcy_live halcy_live_items halcy_painting
  PRIVATE_LINKS Qt6::QuickPrivate Qt6::GuiPrivate
  FACE glass/glass_flat_nodes.h glass/glass_host.h glass/glass_layer.h glass/glass_scope.h)

# The backdrop blur's passes on the RHI backends; the software scene graph draws a plain fill.
qt_add_shaders(halcy_glass_items "halcy_blur_shaders"
  PREFIX "/Halcy"
  BATCHABLE
  BASE glass
  FILES glass/shaders/backdrop_blur.vert glass/shaders/backdrop_blur.frag)
