ramblast_bench(NAME core SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp MODULES core)
