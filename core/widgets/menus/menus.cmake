# Context menus of the app: the design system's menu entries for a screen's actions and the
# menu viewport.
target_sources(lyrette_core PRIVATE
  widgets/menus/context_menu_action.h
  widgets/menus/context_menu_entries.cpp widgets/menus/context_menu_entries.h
  widgets/menus/context_menu_viewport.cpp widgets/menus/context_menu_viewport.h)

add_subdirectory(widgets/menus/tests)
