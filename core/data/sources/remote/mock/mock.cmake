# The in-process backend that answers the REST client's routes offline.
lyrette_library(lyrette_mock
  SOURCES
    data/sources/remote/mock/debug_choice.h
    data/sources/remote/mock/mock_account_routes.cpp data/sources/remote/mock/mock_account_routes.h
    data/sources/remote/mock/mock_backend.cpp data/sources/remote/mock/mock_backend.h
    data/sources/remote/mock/mock_catalog.cpp data/sources/remote/mock/mock_catalog.h
    data/sources/remote/mock/mock_choices.cpp data/sources/remote/mock/mock_choices.h
    data/sources/remote/mock/mock_content_routes.cpp data/sources/remote/mock/mock_content_routes.h
    data/sources/remote/mock/mock_library_query.cpp data/sources/remote/mock/mock_library_query.h
    data/sources/remote/mock/mock_link_controller.cpp data/sources/remote/mock/mock_link_controller.h
    data/sources/remote/mock/mock_origin.cpp data/sources/remote/mock/mock_origin.h
    data/sources/remote/mock/mock_route.cpp data/sources/remote/mock/mock_route.h
    data/sources/remote/mock/mock_routes.cpp
    data/sources/remote/mock/mock_scenario_controller.cpp data/sources/remote/mock/mock_scenario_controller.h
    data/sources/remote/mock/mock_seeds.cpp data/sources/remote/mock/mock_seeds.h
    data/sources/remote/mock/mock_world.cpp data/sources/remote/mock/mock_world.h
    data/sources/remote/mock/mock_world_reads.cpp
    data/sources/remote/mock/mock_world_records.cpp data/sources/remote/mock/mock_world_records.h
    data/sources/remote/mock/mock_world_writes.cpp data/sources/remote/mock/mock_world_writes.h
  LINKS lyrette_data)
lyrette_core_library(lyrette_mock)
