if(TARGET zorv2_engine)
  vq_add_bench(scattering_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/scattering_bench.cpp LIBS zorv2_engine physics)
endif()
