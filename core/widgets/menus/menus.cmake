# Context menus of the app: the menu viewport (and, with the design system's menus, the
# context actions' views).
target_sources(lyrette_core PRIVATE
  widgets/menus/context_menu_action.h
  widgets/menus/context_menu_viewport.cpp widgets/menus/context_menu_viewport.h)

add_subdirectory(widgets/menus/tests)
