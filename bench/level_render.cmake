# The level drawn at each quality against the heads-up display alone (software GL through SDL's offscreen
# driver). Needs every game folder.
if(TARGET rb_enemies AND TARGET rb_resources)
  get_property(level_render_modules GLOBAL PROPERTY RAMBLAST_MODULES)
  list(REMOVE_ITEM level_render_modules app)
  ramblast_bench(NAME level_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_render_bench.cpp MODULES ${level_render_modules})
endif()
