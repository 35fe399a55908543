# The CMake options of the test command's two build trees, the same on every release. Their
# objects keep line tables only (-g1): enough for the sanitizers' and gdb's backtraces with
# files and lines, at a third of the disk that full debug information takes over some fifty
# test programs, each linked with the window and the backends.
plain_build_options=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
sanitize_build_options=(-DVELBRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1)
