# An invite's QR code drawn by the app against a bare QPainter drawing of the same symbol.
add_executable(invite_qr_bench ${CMAKE_CURRENT_LIST_DIR}/invite_qr_bench.cpp)
lyrette_target_defaults(invite_qr_bench)
target_link_libraries(invite_qr_bench PRIVATE lyrette_invites benchmark::benchmark)
