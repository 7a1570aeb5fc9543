// The target that makes the tests' precompiled headers needs one file of its own (tests/CMakeLists.txt).
