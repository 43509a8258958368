if(TARGET zorv2_engine)
  vq_add_bench(patterns_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/patterns_bench.cpp LIBS zorv2_engine)
endif()
