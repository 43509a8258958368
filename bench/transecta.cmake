if(TARGET vq_transecta)
  vq_add_bench(transecta_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/transecta_bench.cpp LIBS vq_transecta)
endif()
