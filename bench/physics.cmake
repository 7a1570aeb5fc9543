ramblast_bench(NAME physics SOURCES physics_bench.cpp MODULES core physics render input ui vehicle DEPS Bullet::Bullet)
