# The views the features build on, and the app's root and window views over them: the
# Lyrette.Core QML module. It also registers the QML types that core/utils and the app's
# services declare (their libraries are no QML module).
lyrette_library(lyrette_widgets
  QML_URI Lyrette.Core
  SOURCES
    widgets/clock_tween.cpp widgets/clock_tween.h
    widgets/controls/anchor_place.h
    widgets/controls/clipboard.cpp widgets/controls/clipboard.h
    widgets/controls/icon_font.h
    widgets/controls/keyboard_focus.cpp widgets/controls/keyboard_focus.h
    widgets/controls/secret_entry.cpp widgets/controls/secret_entry.h
    widgets/controls/tappable_body.cpp widgets/controls/tappable_body.h
    widgets/controls/tappable_row_access.h
    widgets/controls/tappable_row_item.cpp widgets/controls/tappable_row_item.h
    widgets/controls/text_button_item.cpp widgets/controls/text_button_item.h
    widgets/controls/tile_row_item.cpp widgets/controls/tile_row_item.h
    widgets/hold/hold_to_confirm_model.cpp widgets/hold/hold_to_confirm_model.h
    widgets/keys/key_hints.cpp widgets/keys/key_hints.h
    widgets/layout/content_area.cpp widgets/layout/content_area.h
    widgets/layout/departing_row.cpp widgets/layout/departing_row.h
    widgets/layout/focus_landing.cpp widgets/layout/focus_landing.h
    widgets/layout/kept_control.cpp widgets/layout/kept_control.h
    widgets/layout/parent_width.h
    widgets/layout/reading_order.cpp widgets/layout/reading_order.h
    widgets/moderation/moderation_texts.cpp widgets/moderation/moderation_texts.h
    widgets/moderation/report_flow.cpp widgets/moderation/report_flow.h
    widgets/moderation/report_flow_api.cpp
    widgets/panes/master_detail_split.cpp widgets/panes/master_detail_split.h
    widgets/panes/sidebar_model.cpp widgets/panes/sidebar_model.h
    widgets/scroll/focus_reveal.cpp widgets/scroll/focus_reveal.h
    widgets/scroll/scroll_metrics.cpp widgets/scroll/scroll_metrics.h
    widgets/search/search_operator.cpp widgets/search/search_operator.h
    widgets/search/search_pill_face.cpp widgets/search/search_pill_face.h
    widgets/sheets/pull_to_close_area.cpp widgets/sheets/pull_to_close_area.h
    widgets/sheets/sheet_page_trail.cpp widgets/sheets/sheet_page_trail.h
    widgets/sheets/sheet_placement.cpp widgets/sheets/sheet_placement.h
    widgets/sheets/sheet_stack.cpp widgets/sheets/sheet_stack.h
    widgets/states/state_illustration.cpp widgets/states/state_illustration.h
    widgets/states/themed_painted_item.cpp widgets/states/themed_painted_item.h
    widgets/text/shaped_text.cpp widgets/text/shaped_text.h
    widgets/text/text_fit.cpp widgets/text/text_fit.h
    widgets/toasts/toaster.cpp widgets/toasts/toaster.h
    widgets/view_metrics.cpp widgets/view_metrics.h
    widgets/vinyl/ink_vinyl.cpp widgets/vinyl/ink_vinyl.h
    widgets/waveform/retry_notice.cpp widgets/waveform/retry_notice.h
    widgets/waveform/waveform_items.cpp widgets/waveform/waveform_items.h
    widgets/waveform/waveform_math.cpp widgets/waveform/waveform_math.h
  QML_FILES
    widgets/controls/Announcement.qml
    widgets/controls/AppTextField.qml
    widgets/controls/ButtonLabel.qml
    widgets/controls/ChromeTextCeiling.qml
    widgets/controls/FieldMenu.qml
    widgets/controls/FieldPaste.qml
    widgets/controls/GlyphButton.qml
    widgets/controls/Hairline.qml
    widgets/controls/IconGlyph.qml
    widgets/controls/InkSegmented.qml
    widgets/controls/KitButton.qml
    widgets/controls/PointerMoves.qml
    widgets/controls/RefusalLine.qml
    widgets/controls/SectionLabel.qml
    widgets/controls/SkinGlyphButton.qml
    widgets/controls/StatusBadge.qml
    widgets/controls/StatusDot.qml
    widgets/controls/TabGlyph.qml
    widgets/controls/TappableArea.qml
    widgets/controls/ToolTipLabel.qml
    widgets/frame/AppFrame.qml
    widgets/frame/AppRoot.qml
    widgets/frame/CaptionButton.qml
    widgets/frame/CaptionEdge.qml
    widgets/frame/CaptionGlyph.qml
    widgets/frame/OrvantaApp.qml
    widgets/frame/StartupFailure.qml
    widgets/frame/WindowButtonsLayer.qml
    widgets/frame/WindowDragRegion.qml
    widgets/frame/WindowDropArea.qml
    widgets/frame/WorldRoot.qml
    widgets/layout/ContentColumn.qml
    widgets/layout/FirstUseLoader.qml
    widgets/layout/StateCrossfade.qml
    widgets/scroll/FloatingAppear.qml
    widgets/scroll/FloatingSurface.qml
    widgets/scroll/FloatingTopControls.qml
    widgets/scroll/ScreenHeaderBackButton.qml
    widgets/scroll/ScrollEdgeShadow.qml
    widgets/scroll/ScrollScaffold.qml
    widgets/scroll/ViewportEdgeDissolve.qml
    widgets/sheets/AppSheetBody.qml
    widgets/sheets/AppSheetCard.qml
    widgets/sheets/SheetCardHeader.qml
    widgets/sheets/SheetRoute.qml
    widgets/states/EmptyState.qml
    widgets/states/ErrorState.qml
    widgets/states/LoadingState.qml
    widgets/states/StateAction.qml
    widgets/states/StatePane.qml
    widgets/toasts/ToastLayer.qml
    widgets/waveform/WaveformLoader.qml
  LINKS
    lyrette_app_core
    halcy_core halcy_quick halcy_quickplugin halcy_liquid_tier_items halcy_liquid_itemsplugin
    keyboard_metrics keyboard_metricsplugin
    Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick QCoro6::Core QCoro6::Network)
# A text input's accessible face is Qt Quick's own accessible item with its secret masked.
target_link_libraries(lyrette_widgets PRIVATE Qt6::QuickPrivate)
lyrette_core_library(lyrette_widgets)
qt_extract_metatypes(lyrette_utils)
qt_extract_metatypes(lyrette_scopes)
qt_extract_metatypes(lyrette_app_core)
lyrette_qml_foreign_types(lyrette_widgets NAMESPACE lyrette
  LIBRARIES lyrette_utils lyrette_scopes lyrette_app_core)

include(widgets/views.cmake)
# The letter, music, reaction and vibe views: each area lists its sources, QML files and tests
# in a fragment of its own.
foreach(area IN ITEMS feed music media people images glyphs reactions vibe_picker)
  include(widgets/${area}/${area}.cmake)
endforeach()
# The app's context menus.
include(widgets/menus/menus.cmake)
