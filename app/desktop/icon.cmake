# The app's icon: PNGs at the hicolor theme's sizes, made from its SVG at build time, installed
# into the theme beside the SVG and compiled into lyrette_app_core for the windows
# (":/assets/icons/app.lyrette/<side>.png", lyrette::applicationIcon()).
find_program(LYRETTE_RSVG_CONVERT rsvg-convert)
if(NOT LYRETTE_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing (librsvg2-bin, scripts/install-deps.sh)")
endif()

set(icon_svg ${PROJECT_SOURCE_DIR}/app/desktop/app.lyrette.svg)
set(icon_dir ${PROJECT_BINARY_DIR}/icons)
file(MAKE_DIRECTORY ${icon_dir})
set(window_icons "")
set(theme_icons "")
foreach(side IN ITEMS 16 22 24 32 48 64 128 256 512)
  set(png ${icon_dir}/${side}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${LYRETTE_RSVG_CONVERT} --width ${side} --height ${side} --output ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    VERBATIM)
  list(APPEND theme_icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
          RENAME app.lyrette.png)
  # A window never shows its icon larger than this.
  if(side LESS_EQUAL 256)
    list(APPEND window_icons ${png})
  endif()
endforeach()
add_custom_target(lyrette_icons ALL DEPENDS ${theme_icons})
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

qt_add_resources(lyrette_app_core lyrette_app_icon
  PREFIX "/assets/icons/app.lyrette"
  BASE ${icon_dir}
  FILES ${window_icons})
