if(TARGET zorv2_engine AND TARGET potential_table)
  vq_add_bench(potential_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/potential_bench.cpp LIBS zorv2_engine potential_table physics)
endif()
