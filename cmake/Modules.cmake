# A module is one folder of src/ built as an object library. Behaviours and systems register themselves
# from static initialisers, so every object file of a module must reach the executable: object libraries
# guarantee that (a static archive would let the linker drop files nothing refers to).
#
#   ramblast_module(NAME core SOURCES a.cpp b.cpp DEPS spdlog::spdlog PRIVATE_DEPS SDL2::SDL2 MODULES other)
#
# DEPS are libraries the module's headers expose (their include folders reach every module that uses this
# one); PRIVATE_DEPS are libraries only its .cpp files include. A platform package links SDL, GL, Bullet,
# SQLite and curl privately, so a game folder that includes one of their headers does not compile (the
# folders those headers live in are not on its include path; tests/dependency_rule checks the rest).
# The headers nearly every file includes, precompiled once with the core and reused by every other module,
# test and benchmark (their compile options match the core's; GCC quietly reads the headers themselves
# for a file whose options do not). nlohmann/json.hpp is left out on purpose: only the files that read
# or write JSON include it.
set(RAMBLAST_PCH_HEADERS
  <algorithm> <any> <cstdint> <functional> <map> <memory> <optional> <set> <string> <string_view>
  <unordered_map> <utility> <vector>
  <glm/geometric.hpp> <glm/gtc/quaternion.hpp> <glm/mat4x4.hpp> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp>
  ${PROJECT_SOURCE_DIR}/src/platform/core/log.h ${PROJECT_SOURCE_DIR}/src/platform/core/registry.h
  ${PROJECT_SOURCE_DIR}/src/platform/core/world.h)
if(RAMBLAST_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  # ccache caches a compile that uses a precompiled header only when told to overlook its defines and
  # time stamps.
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Gives a target the precompiled core headers: the core makes them, everything else reuses them (or
# those of FROM, a target that made its own: the tests add GoogleTest's).
#   ramblast_use_pch(rb_level)   ramblast_use_pch(test_level FROM rb_test_pch)
function(ramblast_use_pch target)
  cmake_parse_arguments(P "" "FROM" "" ${ARGN})
  if(NOT RAMBLAST_PCH)
    return()
  endif()
  if(NOT P_FROM)
    set(P_FROM rb_core)
  endif()
  if(target STREQUAL P_FROM)
    target_precompile_headers(${target} PRIVATE ${RAMBLAST_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM ${P_FROM})
  endif()
endfunction()

function(ramblast_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS;MODULES" ${ARGN})
  add_library(rb_${M_NAME} OBJECT ${M_SOURCES})
  target_include_directories(rb_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(rb_${M_NAME} PUBLIC ${M_DEPS})
  # Object libraries pass private libraries on to the executable's link only, not to compiling.
  target_link_libraries(rb_${M_NAME} PRIVATE ${M_PRIVATE_DEPS})
  ramblast_use_pch(rb_${M_NAME})
  foreach(m IN LISTS M_MODULES)
    target_link_libraries(rb_${M_NAME} PUBLIC rb_${m})  # headers and libraries; objects come below
  endforeach()
  set_property(TARGET rb_${M_NAME} PROPERTY RB_MODULE_DEPS "${M_MODULES}")
  set_property(GLOBAL APPEND PROPERTY RAMBLAST_MODULES ${M_NAME})
endfunction()

# Links the objects of the given modules and of every module they use into an executable, once each.
function(ramblast_link_modules target)
  set(todo ${ARGN})
  set(done "")
  while(todo)
    list(POP_FRONT todo m)
    if(m IN_LIST done)
      continue()
    endif()
    list(APPEND done ${m})
    get_property(deps TARGET rb_${m} PROPERTY RB_MODULE_DEPS)
    list(APPEND todo ${deps})
  endwhile()
  foreach(m IN LISTS done)
    target_link_libraries(${target} PRIVATE rb_${m})
  endforeach()
endfunction()
