# The in-process backend that answers the REST client's routes offline.
lyrette_library(lyrette_mock
  SOURCES
    mock/debug_choice.h
    mock/mock_account_routes.cpp mock/mock_account_routes.h
    mock/mock_backend.cpp mock/mock_backend.h
    mock/mock_catalog.cpp mock/mock_catalog.h
    mock/mock_choices.cpp mock/mock_choices.h
    mock/mock_content_routes.cpp mock/mock_content_routes.h
    mock/mock_library_query.cpp mock/mock_library_query.h
    mock/mock_link_controller.cpp mock/mock_link_controller.h
    mock/mock_origin.cpp mock/mock_origin.h
    mock/mock_route.cpp mock/mock_route.h
    mock/mock_routes.cpp
    mock/mock_scenario_controller.cpp mock/mock_scenario_controller.h
    mock/mock_seeds.cpp mock/mock_seeds.h
    mock/mock_world.cpp mock/mock_world.h
    mock/mock_world_reads.cpp
    mock/mock_world_records.cpp mock/mock_world_records.h
    mock/mock_world_writes.cpp mock/mock_world_writes.h
  LINKS lyrette_data)
lyrette_core_library(lyrette_mock)
