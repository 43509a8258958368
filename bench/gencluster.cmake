vq_add_bench(gencluster_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gencluster_bench.cpp LIBS physics)
