# The process's start: the engine, its image loader and the root views, the single-instance
# channel and the crash guard. It sits above the views because it loads them.
lyrette_library(lyrette_startup
  SOURCES
    startup/app_host.cpp startup/app_host.h
    startup/command_line.cpp startup/command_line.h
    startup/quit_signals.cpp startup/quit_signals.h
    startup/startup.cpp startup/startup.h
  LINKS lyrette_widgets lyrette_di halcy_liquid_tier_items Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
lyrette_core_library(lyrette_startup)
