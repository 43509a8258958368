if(TARGET zorv2_engine)
  vq_add_bench(engine_speed_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_speed_bench.cpp LIBS zorv2_engine physics)
endif()
