ramblast_bench(NAME store SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp MODULES core store DEPS SQLite::SQLite3)
