# A made-up core/ that breaks each rule once, for core_layering_fixture_test: core_top links
# core_mid, which links core_low; core_side links nothing.
set(CORE_LIBRARIES core_low;core_mid;core_top;core_side)
set(CORE_core_low_SOURCES core/low/low.h;core/low/low.cpp)
set(CORE_core_low_USES )
set(CORE_core_mid_SOURCES core/mid/mid.h;core/low/low.cpp)
set(CORE_core_mid_USES core_low)
set(CORE_core_top_SOURCES core/top/top.h)
set(CORE_core_top_USES core_mid)
set(CORE_core_side_SOURCES core/side.h)
set(CORE_core_side_USES )
