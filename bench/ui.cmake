ramblast_bench(NAME ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp MODULES core animation input render ui DEPS PkgConfig::EPOXY SDL2::SDL2)
