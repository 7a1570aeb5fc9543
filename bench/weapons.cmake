ramblast_bench(NAME weapons SOURCES ${CMAKE_CURRENT_LIST_DIR}/weapons_bench.cpp MODULES core physics weapons)
