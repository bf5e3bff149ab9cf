# The base views built over the window-free models: the sidebar shell, the panes, key hints,
# hold to confirm, the search pill and chips, pull to refresh and the moderation views.
target_sources(lyrette_widgets PRIVATE
  widgets/hero/hero_flight.cpp widgets/hero/hero_flight.h
  widgets/hero/hero_tag.cpp widgets/hero/hero_tag.h
  widgets/layout/report_size.cpp widgets/layout/report_size.h
  widgets/moderation/moderation_views.cpp widgets/moderation/moderation_views.h
  widgets/panes/view_states.cpp widgets/panes/view_states.h
  widgets/script_await.cpp widgets/script_await.h
  widgets/waveform/refresh_control.cpp widgets/waveform/refresh_control.h)


qt_target_qml_sources(lyrette_widgets
  QML_FILES
    widgets/hold/HoldToConfirm.qml
    widgets/keys/KeyCap.qml
    widgets/keys/KeyChord.qml
    widgets/keys/KeyHintGlyph.qml
    widgets/moderation/BlockConfirmDialog.qml
    widgets/moderation/RemovedNote.qml
    widgets/moderation/ReportCard.qml
    widgets/moderation/SupportMailButton.qml
    widgets/panes/FadingLabel.qml
    widgets/panes/MasterDetailPanes.qml
    widgets/panes/ResizableSidebarShell.qml
    widgets/panes/SidebarNavItem.qml
    widgets/search/ChipFrame.qml
    widgets/search/ModeChip.qml
    widgets/search/PickChip.qml
    widgets/search/SearchPill.qml
    widgets/search/SearchPillGlyph.qml
    widgets/search/SearchPillLine.qml
    widgets/waveform/RefreshWave.qml
    widgets/waveform/RetryNoticeView.qml
    widgets/waveform/WaveformRefreshControl.qml)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/panes
  ${CMAKE_CURRENT_LIST_DIR}/hero)
