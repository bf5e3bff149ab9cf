# The app's services over the data: configuration, theme, languages, links, updates, push, the
# window's chrome, and the Dependencies record that hands them to the views (core/di fills it).
lyrette_library(lyrette_app_core
  SOURCES
    app/app_exit.cpp app/app_exit.h
    app/app_icon.cpp app/app_icon.h
    app/app_image.cpp app/app_image.h
    app/app_root_services.cpp app/app_root_services.h
    app/asset_licenses.cpp app/asset_licenses.h
    app/config/api_endpoint.cpp app/config/api_endpoint.h
    app/config/app_build.cpp app/config/app_build.h
    app/config/app_environment.cpp app/config/app_environment.h
    app/config/browser_launch.cpp app/config/browser_launch.h
    app/config/debug_access.cpp app/config/debug_access.h
    app/config/shared_settings.cpp app/config/shared_settings.h
    app/config/site_links.cpp app/config/site_links.h
    app/config/support_mail.cpp app/config/support_mail.h
    app/date_format.cpp app/date_format.h
    app/dependencies.cpp app/dependencies.h
    app/guarded_application.cpp app/guarded_application.h
    app/lens/track_lens_controller.cpp app/lens/track_lens_controller.h
    app/lens/track_lens_scope.cpp app/lens/track_lens_scope.h
    app/links/desktop_scheme.cpp app/links/desktop_scheme.h
    app/links/incoming_formats.cpp app/links/incoming_formats.h
    app/links/intake_executor.h
    app/links/link_channel.cpp app/links/link_channel.h
    app/links/link_intake.cpp app/links/link_intake.h
    app/links/pending_entry.h
    app/locale/app_halcy_localizations.cpp app/locale/app_halcy_localizations.h
    app/locale/app_locale.cpp app/locale/app_locale.h
    app/locale/app_vocabulary.cpp app/locale/app_vocabulary.h
    app/locale/locale_controller.cpp app/locale/locale_controller.h
    app/locale/locale_hub.cpp app/locale/locale_hub.h
    app/locale/locale_scope.cpp app/locale/locale_scope.h
    app/process_role.h
    app/push/push_channel.cpp app/push/push_channel.h
    app/push/push_scope.cpp app/push/push_scope.h
    app/push/push_state.cpp app/push/push_state.h
    app/set_once.h
    app/sharing/share_suggestions.cpp app/sharing/share_suggestions.h
    app/startup_failure.cpp app/startup_failure.h
    app/theme/app_density.cpp app/theme/app_density.h
    app/theme/app_halcy_theme.cpp app/theme/app_halcy_theme.h
    app/theme/app_halcy_theme_feed.cpp app/theme/app_halcy_theme_feed.h
    app/theme/app_palette.cpp app/theme/app_palette.h
    app/theme/app_theme.cpp app/theme/app_theme.h
    app/theme/app_theme_context.cpp app/theme/app_theme_context.h
    app/theme/app_typography.cpp app/theme/app_typography.h
    app/theme/desktop_settings.cpp app/theme/desktop_settings.h
    app/theme/kit_theme.cpp app/theme/kit_theme.h
    app/theme/motion_context.cpp app/theme/motion_context.h
    app/theme/motion_policy.cpp app/theme/motion_policy.h
    app/theme/theme_mode.h
    app/theme/theme_state_controller.cpp app/theme/theme_state_controller.h
    app/updates/app_updater.h
    app/updates/release_feed_channel.cpp app/updates/release_feed_channel.h
    app/updates/self_updater.cpp app/updates/self_updater.h
    app/updates/update_channel.h
    app/updates/update_signature.cpp app/updates/update_signature.h
    app/updates/updates_scope.cpp app/updates/updates_scope.h
    app/updates/updates_state.cpp app/updates/updates_state.h
    app/updates/updates_state_controller.cpp app/updates/updates_state_controller.h
    app/window/method_channel.cpp app/window/method_channel.h
    app/window/title_strip_mask.cpp app/window/title_strip_mask.h
    app/window/window_chrome.cpp app/window/window_chrome.h
    app/window/window_chrome_controller.cpp app/window/window_chrome_controller.h
    app/window/window_chrome_host.cpp app/window/window_chrome_host.h
    app/window/window_chrome_scope.cpp app/window/window_chrome_scope.h
    app/window/window_drop.cpp app/window/window_drop.h
  LINKS
    lyrette_mock lyrette_l10n lyrette_scopes halcy_core
    Qt6::Core Qt6::Concurrent Qt6::DBus Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick
    QCoro6::Core QCoro6::Network OpenSSL::Crypto)
lyrette_core_library(lyrette_app_core)

# The shipped fonts and their licences, at ":/assets/...".
qt_add_resources(lyrette_app_core lyrette_assets
  PREFIX "/"
  BASE ${PROJECT_SOURCE_DIR}/app
  FILES
    ${PROJECT_SOURCE_DIR}/app/assets/fonts/OFL.txt
    ${PROJECT_SOURCE_DIR}/app/assets/fonts/SourceCodePro-Regular.ttf
    ${PROJECT_SOURCE_DIR}/app/assets/fonts/SourceCodePro-Medium.ttf
    ${PROJECT_SOURCE_DIR}/app/assets/fonts/SourceCodePro-Semibold.ttf
    ${PROJECT_SOURCE_DIR}/app/assets/fonts/SourceCodePro-Bold.ttf
    ${PROJECT_SOURCE_DIR}/app/assets/icons/LICENSE.txt)
# The icon font ships as a plain TrueType file, inflated from the committed WOFF2 here: FreeType
# would otherwise inflate it again in every thread that draws text, at every start.
find_program(WOFF2_DECOMPRESS woff2_decompress REQUIRED)
set(icon_font_dir ${CMAKE_CURRENT_BINARY_DIR}/assets/icons)
add_custom_command(
  OUTPUT ${icon_font_dir}/MaterialIcons-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_font_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/app/assets/icons/MaterialIcons-Regular.woff2
          ${icon_font_dir}/MaterialIcons-Regular.woff2
  COMMAND ${WOFF2_DECOMPRESS} ${icon_font_dir}/MaterialIcons-Regular.woff2
  DEPENDS ${PROJECT_SOURCE_DIR}/app/assets/icons/MaterialIcons-Regular.woff2
  COMMENT "Inflating the icon font"
  VERBATIM)
qt_add_resources(lyrette_app_core lyrette_icon_font
  PREFIX "/"
  BASE ${CMAKE_CURRENT_BINARY_DIR}
  FILES ${icon_font_dir}/MaterialIcons-Regular.ttf)
include(app/library_licenses.cmake)
include(${PROJECT_SOURCE_DIR}/app/desktop/icon.cmake)
