if(TARGET pixtable)
  vq_add_bench(pixtable_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pixtable_bench.cpp LIBS pixtable)
endif()
