# A headless frame of the level scene with 20, 100 and 500 live enemies, against the same level without
# enemies, against the same cars without the game's behaviours, and against bare Bullet vehicles on the same
# scenery (Bullet itself, not through the engine). Needs every game folder.
if(TARGET rb_enemies AND TARGET rb_resources)
  get_property(gameplay_modules GLOBAL PROPERTY RAMBLAST_MODULES)
  list(REMOVE_ITEM gameplay_modules app)
  ramblast_bench(NAME gameplay SOURCES ${CMAKE_CURRENT_LIST_DIR}/gameplay_bench.cpp MODULES ${gameplay_modules}
                 DEPS Bullet::Bullet)
endif()
