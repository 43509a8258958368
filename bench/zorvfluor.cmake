if(TARGET vq_zorvfluor)
  vq_add_bench(zorvfluor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/zorvfluor_bench.cpp LIBS vq_zorvfluor)
endif()
