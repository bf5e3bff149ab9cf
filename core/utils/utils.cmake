# The bottom of core/: logging, errors, clocks, state controllers and small helpers. It sees
# nothing else of core/, nor the design system.
lyrette_library(lyrette_utils
  SOURCES
    utils/app_clock.cpp utils/app_clock.h
    utils/async/detach.h
    utils/async/shared_task.h
    utils/controllers/app_controller_observer.cpp utils/controllers/app_controller_observer.h
    utils/controllers/state_controller.cpp utils/controllers/state_controller.h
    utils/controllers/state_type.h
    utils/date_buckets.cpp utils/date_buckets.h
    utils/departure_clock.cpp utils/departure_clock.h
    utils/enum_tokens.cpp utils/enum_tokens.h
    utils/errors/app_exception.h
    utils/errors/crash_reporter.cpp utils/errors/crash_reporter.h
    utils/errors/stack_trace.cpp utils/errors/stack_trace.h
    utils/fuzzy_match.cpp utils/fuzzy_match.h
    utils/outside_file.cpp utils/outside_file.h
    utils/haptic_feedback_helper.cpp utils/haptic_feedback_helper.h
    utils/key_chords.cpp utils/key_chords.h
    utils/logging/logger.cpp utils/logging/logger.h
    utils/models/keyed_list_model.cpp utils/models/keyed_list_model.h
    utils/models/row_parts.h
    utils/patch.h
    utils/pending_edits.h
    utils/quiet_retry.cpp utils/quiet_retry.h
    utils/share_origin.cpp utils/share_origin.h
    utils/side_by_side_texts.h
    utils/smooth_step.h
    utils/system_library.cpp utils/system_library.h
  LINKS
    net_middleware
    Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick QCoro6::Core nlohmann_json::nlohmann_json
    ${CMAKE_DL_LIBS})
# elfutils' headers only: stack traces load the library at their first report.
target_include_directories(lyrette_utils PRIVATE
  $<TARGET_PROPERTY:PkgConfig::LIBDW,INTERFACE_INCLUDE_DIRECTORIES>)
target_include_directories(lyrette_utils PUBLIC ${PROJECT_BINARY_DIR}/generated)
lyrette_core_library(lyrette_utils)
lyrette_opened_library(lyrette_utils LYRETTE_LIBDW_SONAME libdw.so.1)
