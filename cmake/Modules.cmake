# A module is one folder of src/ built as a static library. Behaviours register themselves from static
# initialisers, so modules are always linked whole (WHOLE_ARCHIVE), also into each other, or the linker
# would drop the registrations of files nothing refers to.
#
#   ramblast_module(NAME core SOURCES a.cpp b.cpp DEPS spdlog::spdlog MODULES other)
function(ramblast_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;MODULES" ${ARGN})
  add_library(rb_${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(rb_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(rb_${M_NAME} PUBLIC ${M_DEPS})
  foreach(m IN LISTS M_MODULES)
    target_link_libraries(rb_${M_NAME} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,rb_${m}>")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY RAMBLAST_MODULES ${M_NAME})
endfunction()

# Links modules whole into an executable (the game, a test or a benchmark).
function(ramblast_link_modules target)
  foreach(m IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,rb_${m}>")
  endforeach()
endfunction()
