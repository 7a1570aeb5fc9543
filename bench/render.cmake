ramblast_bench(NAME render SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp MODULES core render DEPS PkgConfig::EPOXY SDL2::SDL2)
